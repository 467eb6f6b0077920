# SPDX-License-Identifier: Zlib
# Run by cmake --install (see CMakeLists.txt beside it): writes vidaux.pc with
# the prefix of this install in it, and records it in the install manifest
# for the uninstall.
set(_pc "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VIDAUX_PC_LIBDIR}/pkgconfig/vidaux.pc")
message(STATUS "Installing: ${_pc}")
configure_file("${VIDAUX_PC_MODELLO}" "${_pc}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_pc}")
