# Third-party libraries, all from Debian 12 packages (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

add_library(cs_bullet INTERFACE)
target_include_directories(cs_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(cs_bullet INTERFACE ${BULLET_LIBRARIES})
# Debian's Bullet is built in single precision. Its headers switch to double on the mere presence of
# BT_USE_DOUBLE_PRECISION (whatever its value), so it must stay undefined, or they disagree with the library.

# Debian builds cpp-httplib as a library; its pkg-config flags select the same options the library was built with.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(cs_httplib INTERFACE)
target_link_libraries(cs_httplib INTERFACE PkgConfig::HTTPLIB)

add_library(cs_asio INTERFACE)
target_compile_definitions(cs_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(cs_asio INTERFACE Threads::Threads)
