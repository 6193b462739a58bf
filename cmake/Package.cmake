# The Debian package robyv_<version>_<arch>.deb (tools/package.sh): CPack's
# DEB generator over the install() rules, installed under /usr. The shared
# libraries' packages come from dpkg-shlibdeps; what the programs start or
# load at run time is declared here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME robyv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The RObyv developers")
set(CPACK_PACKAGE_CONTACT "RObyv maintainers <maintainers@robyv.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# PostgreSQL 15 and its contrib modules (postgres_fdw) for the local server,
# its client programs for robyv psql, and Qt's platform plugins for the windows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "postgresql-15, postgresql-client-15, postgresql-contrib, qt6-qpa-plugins")
# Qt's own buttons and dialogs speak Slovak only with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "databases of a Slovak municipal population register")
# CPack indents the lines and marks the empty one as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Installs and maintains the PostgreSQL 15 databases of the Slovak municipal
population register (Register obyvateľov): Zarnik13 creates a
municipality's population database, Velmora13 the shared statistical
code-list database, Tolvask13 moves every organisation from version 1.2
to 1.3, and robyv does the same from a console. The databases carry the
register's data model and business rules on the server.

The local server is a private PostgreSQL 15 cluster in the user's data
folder, started on first use; a login lockout module comes with it.")
include(CPack)
