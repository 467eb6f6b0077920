# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package "livelli", made by CPack's DEB generator: everything
# `cmake --install` puts under the prefix, plus what Debian asks of a package
# and a plain install has no use for (see pacchetto_staging.cmake). The
# dependencies are dpkg-shlibdeps's reading of what the programs link, so
# they cannot drift from the build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME livelli)
set(CPACK_PACKAGE_CONTACT "livelli maintainers <maintainers@users.noreply.c-seed-1bb1b99b.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # livelli_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tiled paints the levels through the extension; a game built against vidaux
# needs SDL 1.2's headers and pkg-config; git runs the merge driver and the
# text form that installa_livello_git sets up. A designer who wants the
# editor alone takes the package with --no-install-recommends.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tiled, git, libsdl1.2-compat-dev | libsdl1.2-dev, pkgconf | pkg-config")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor and tools for a 2D platform game")
# apt shows the summary in lists and the rest on `apt show livelli`. CPack
# strips the last line's leading blanks, so the text is plain paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [=[
Tools for the people who build the levels of a 2D platform game, and for
the programmers who load them. A level is a grid of 37 rows by 50 columns
of blocks, saved as the 7400-byte file the game reads.

editor_livelli builds a level at the terminal, one command a line: fill a
row, lay a platform, copy a row, undo, save. anteprima_livello shows the
level as the game draws its blocks, in a window that redraws at every save,
or as a BMP picture.

converti_livello turns a level into a map of the Tiled map editor and back;
installa_livello_tiled makes Tiled open and save level files as they are,
so a level can be painted with the mouse.

For a team that keeps its levels in git, converti_livello also writes a
level as text, one line a row, which git diff and git log -p show;
unisci_livello merges two designers' versions of a level cell by cell and
names each cell both changed; installa_livello_git sets a clone up to use
both; anteprima_livello --confronta draws a change, each cell it touched
framed, as git difftool's viewer.

For the game itself, vidaux is a small static C library on SDL 1.2 (open
the screen, wait for a key, count frames per second, make a surface of one
colour), found by pkg-config and by CMake's find_package.]=])
# Directories as Debian wants them, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
# CPack's DEB generator installs into its staging folder through DESTDIR,
# with CMAKE_INSTALL_PREFIX /usr at install time: so the paths written into
# the Tiled extension and its command (tiled/installa.cmake) are the ones the
# package puts on the machine, not the staging folder's. Said here, since
# they rely on it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/pacchetto_staging.cmake)
set(CPACK_LIVELLI_SORGENTE ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_LIVELLI_STRIP ${CMAKE_STRIP})
set(CPACK_LIVELLI_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_LIVELLI_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(CPACK_LIVELLI_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_LIVELLI_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/livelli)
include(CPack)
