# The screen gallery (tools/gallery.py over tests/fixtures/gallery/screens.txt). Each run pictured
# at 960x640 in English: every screen is drawn (no picture of one colour, no draw command refused
# by the GL renderer). Included from tests/CMakeLists.txt once Python is found.
set(TLM_GALLERY ${PROJECT_SOURCE_DIR}/tools/gallery.py)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/gallery/screens.txt gallery_runs REGEX "^run ")
foreach(line ${gallery_runs})
    string(REGEX MATCH "^run ([a-z0-9_]+)" _ "${line}")
    add_test(NAME gallery_${CMAKE_MATCH_1}
        COMMAND ${Python3_EXECUTABLE} -B ${TLM_GALLERY} --tlm $<TARGET_FILE:tlm> --check
            --sizes 960x640 --langs en --run ${CMAKE_MATCH_1}
            --out ${CMAKE_CURRENT_BINARY_DIR}/gallery_${CMAKE_MATCH_1})
endforeach()

