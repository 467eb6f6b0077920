# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cmake --install (see CMakeLists.txt beside it): writes
# installa_livello_git with the installed programs' paths in it and records
# it in the install manifest for the uninstall.
set(_bin "${CMAKE_INSTALL_PREFIX}/${LIVELLI_BINDIR}")

# A word between single quotes for the shell git runs its commands in: a
# quote ends it, an escaped quote follows, and a new quoted word goes on.
function(parola_sh variabile testo)
    string(REPLACE "'" "'\\''" testo "${testo}")
    set(${variabile} "'${testo}'" PARENT_SCOPE)
endfunction()
parola_sh(_converti "${_bin}/converti_livello")
parola_sh(_unisci "${_bin}/unisci_livello")
# What git's configuration gets, and then each of them inside the script's
# own single quotes.
string(REPLACE "'" "'\\''" TEXTCONV "${_converti} --testo")
string(REPLACE "'" "'\\''" DRIVER "${_unisci} %O %A %B %P")
set(VERSIONE "${LIVELLI_VERSIONE}")

set(_sh "$ENV{DESTDIR}${_bin}/installa_livello_git")
message(STATUS "Installing: ${_sh}")
configure_file("${LIVELLI_SORGENTE}/installa_livello_git.in" "${_sh}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_sh}")
