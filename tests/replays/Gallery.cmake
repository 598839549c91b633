# The screen gallery (tools/gallery.py over tests/fixtures/gallery/screens.txt). Each run pictured
# at 960x640 in English: every screen is drawn (no picture of one colour, no draw command refused
# by the GL renderer). And, for every language of the texts file, the labels of every screen at
# the three window sizes (no pictures): none overlaps another, runs out of its button, panel or
# the window, or is too small to read. Included from tests/CMakeLists.txt once Python is found.
set(TLM_GALLERY ${PROJECT_SOURCE_DIR}/tools/gallery.py)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/gallery/screens.txt gallery_runs REGEX "^run ")
foreach(line ${gallery_runs})
    string(REGEX MATCH "^run ([a-z0-9_]+)" _ "${line}")
    add_test(NAME gallery_${CMAKE_MATCH_1}
        COMMAND ${Python3_EXECUTABLE} -B ${TLM_GALLERY} --tlm $<TARGET_FILE:tlm> --check
            --sizes 960x640 --langs en --run ${CMAKE_MATCH_1}
            --out ${CMAKE_CURRENT_BINARY_DIR}/gallery_${CMAKE_MATCH_1})
endforeach()


# The languages: the "langs" array of the texts file.
file(READ ${PROJECT_SOURCE_DIR}/assets/res_common/tqtm_loc.plist texts)
string(REGEX MATCH "<key>langs</key>[ \t\r\n]*<array>[^<]*(<string>[a-z]+</string>[^<]*)+</array>"
    langs_array "${texts}")
string(REGEX MATCHALL "<string>[a-z]+</string>" langs "${langs_array}")
foreach(entry ${langs})
    string(REGEX REPLACE "</?string>" "" lang "${entry}")
    add_test(NAME layout_${lang}
        COMMAND ${Python3_EXECUTABLE} -B ${TLM_GALLERY} --tlm $<TARGET_FILE:tlm> --layout
            --no-pictures --langs ${lang})
endforeach()
