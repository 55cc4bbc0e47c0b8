# What an installed Quorvane consists of, and the Debian package that carries it (CPack's DEB
# generator; scripts/package.sh runs it after the build):
#   /usr/bin/quorvane
#   /usr/share/quorvane/                    the language files and the example batch; its
#                                           presence puts the program in installed mode
#   /usr/share/man/man1/quorvane.1.gz, the desktop entry and its icon
#   /etc/quorvane/registry.reg              a conffile holding "Protocol"="0"
#   /usr/share/doc/quorvane/                copyright, changelog and README
set(QUORVANE_MAINTAINER "Quorvane developers <maintainers@users.noreply.c-seed-6f96ae60.example>")
set(QUORVANE_PACKAGING_DIR "${CMAKE_CURRENT_BINARY_DIR}/packaging")

# Files Debian wants compressed with gzip -9n (no name, no time stamp, so builds are the same).
function(quorvane_gzip_file source output)
    add_custom_command(OUTPUT "${output}"
        COMMAND gzip -9nc "${source}" > "${output}"
        DEPENDS "${source}"
        VERBATIM)
endfunction()

# The changelog carries the project version.
string(TIMESTAMP QUORVANE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in "${QUORVANE_PACKAGING_DIR}/changelog" @ONLY)
quorvane_gzip_file("${CMAKE_CURRENT_SOURCE_DIR}/packaging/quorvane.1"
                   "${QUORVANE_PACKAGING_DIR}/quorvane.1.gz")
quorvane_gzip_file("${QUORVANE_PACKAGING_DIR}/changelog" "${QUORVANE_PACKAGING_DIR}/changelog.gz")
add_custom_target(quorvane_package_files ALL
    DEPENDS "${QUORVANE_PACKAGING_DIR}/quorvane.1.gz" "${QUORVANE_PACKAGING_DIR}/changelog.gz")

# The Debian copyright file: the MIT licence of LICENSE in the machine-readable format.
file(STRINGS LICENSE QUORVANE_LICENSE_LINES)
set(QUORVANE_LICENSE_TEXT "")
foreach(line IN LISTS QUORVANE_LICENSE_LINES)
    if(line MATCHES "^(MIT License|Copyright .*)$")
        continue()
    endif()
    if(line STREQUAL "")
        string(APPEND QUORVANE_LICENSE_TEXT " .\n")
    else()
        string(APPEND QUORVANE_LICENSE_TEXT " ${line}\n")
    endif()
endforeach()
string(REGEX REPLACE "^ \\.\n( \\.\n)*" "" QUORVANE_LICENSE_TEXT "${QUORVANE_LICENSE_TEXT}")
configure_file(packaging/copyright.in "${QUORVANE_PACKAGING_DIR}/copyright" @ONLY)

install(TARGETS quorvane RUNTIME DESTINATION bin)
install(FILES src/i18n/Quorvane_Rus.lng src/i18n/Quorvane_Eng.lng DESTINATION share/quorvane)
install(DIRECTORY examples/ DESTINATION share/quorvane/examples
    PATTERN "*.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                               WORLD_READ WORLD_EXECUTE)
install(FILES "${QUORVANE_PACKAGING_DIR}/quorvane.1.gz" DESTINATION share/man/man1)
install(FILES packaging/quorvane.desktop DESTINATION share/applications)
install(FILES src/resources/images/STOP.png DESTINATION share/icons/hicolor/32x32/apps
    RENAME quorvane.png)
install(FILES packaging/registry.reg DESTINATION /etc/quorvane)
install(FILES "${QUORVANE_PACKAGING_DIR}/copyright" "${QUORVANE_PACKAGING_DIR}/changelog.gz"
              README.md
    DESTINATION share/doc/quorvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${QUORVANE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy rows from one database into another, section by section")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane copies rows between Firebird databases, CSV/Text folders, dBase,
Paradox, Excel and Access files and any ODBC or SQLite source, as the sections
of one INI file describe. A batch runs every section (one after another or all
at once) without a display, so it runs from cron; the section editor edits and
runs sections in a window. Every step goes to an hourly log.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The embedded Firebird engine is loaded by the client library at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core")
# Qt's own dialogs (the file dialog, standard buttons) in the language of the texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-utils, shapelib, libsqliteodbc, odbc-postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_SOURCE_DIR}/packaging/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
