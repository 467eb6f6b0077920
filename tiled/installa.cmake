# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cmake --install (see CMakeLists.txt beside it): writes the extension
# and the command with the installed paths in them, each path quoted for the
# language it lands in, so that any prefix works, and records both in the
# install manifest for the uninstall.
set(_programma "${CMAKE_INSTALL_PREFIX}/${LIVELLI_BINDIR}/converti_livello")
set(_cartella "${CMAKE_INSTALL_PREFIX}/${LIVELLI_ESTENSIONE}")

# Inside a JavaScript string between double quotes.
function(stringa_js variabile testo)
    string(REPLACE "\\" "\\\\" testo "${testo}")
    string(REPLACE "\"" "\\\"" testo "${testo}")
    set(${variabile} "${testo}" PARENT_SCOPE)
endfunction()
stringa_js(CONVERTI_LIVELLO "${_programma}")
stringa_js(TESSERE "${_cartella}")
# Inside a shell word between single quotes: a quote ends it, an escaped
# quote follows, and a new quoted word goes on.
string(REPLACE "'" "'\\''" CARTELLA "${_cartella}")

set(_js "$ENV{DESTDIR}${_cartella}/livello.js")
set(_sh "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LIVELLI_BINDIR}/installa_livello_tiled")
message(STATUS "Installing: ${_js}")
configure_file("${LIVELLI_SORGENTE}/livello.js.in" "${_js}" @ONLY)
message(STATUS "Installing: ${_sh}")
configure_file("${LIVELLI_SORGENTE}/installa_livello_tiled.in" "${_sh}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_js}" "${_sh}")
