# The films' formats: animated GIF through Debian's giflib (which ships no pkg-config file) and
# animated WebP through libwebp's mux library, for the pictures room and the tests that decode
# what it wrote.
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpmux libwebpdemux)
find_package(GIF REQUIRED)
target_link_libraries(codon_pictures PUBLIC GIF::GIF PkgConfig::WEBP)
