# Where scripts/setup unpacks the Debian source packages of the dependencies the project builds
# itself (Box2D everywhere; for Android, every library the game links): TLM_DEPS_DIR, from the
# environment or /usr/local/src/tlm-deps.
set(TLM_DEPS_DIR "$ENV{TLM_DEPS_DIR}" CACHE PATH
    "Where scripts/setup puts the sources of the dependencies built here")
if(NOT TLM_DEPS_DIR)
    set(TLM_DEPS_DIR /usr/local/src/tlm-deps CACHE PATH
        "Where scripts/setup puts the sources of the dependencies built here" FORCE)
endif()
