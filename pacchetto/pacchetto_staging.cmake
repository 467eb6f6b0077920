# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once the project is installed in its staging folder, before
# the package is made of it: what Debian asks of a package and a plain
# install leaves out. The programs and the archive lose what strip leaves
# (CPack strips no archive, and leaves the .comment and .note sections that
# only say which compiler made them), as Debian's own packages do. The man
# pages and the changelog are compressed at gzip's best and without a time
# stamp or a name in the header, so the same sources make the same package.
set(_radice "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

function(comprimi file)
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE stato)
    if(NOT stato EQUAL 0)
        message(FATAL_ERROR "gzip ${file}: ${stato}")
    endif()
endfunction()

function(spoglia file)
    execute_process(COMMAND "${CPACK_LIVELLI_STRIP}" ${ARGN} --remove-section=.comment
                            --remove-section=.note "${file}" RESULT_VARIABLE stato)
    if(NOT stato EQUAL 0)
        message(FATAL_ERROR "strip ${file}: ${stato}")
    endif()
endfunction()

file(GLOB _programmi "${_radice}/${CPACK_LIVELLI_BINDIR}/*")
foreach(_programma IN LISTS _programmi)
    file(READ "${_programma}" _inizio LIMIT 4 HEX)
    if(_inizio STREQUAL "7f454c46")  # ELF; installa_livello_tiled is a shell script
        spoglia("${_programma}")
    endif()
endforeach()
spoglia("${_radice}/${CPACK_LIVELLI_LIBDIR}/libvidaux.a" --strip-debug --enable-deterministic-archives)

file(GLOB _pagine "${_radice}/${CPACK_LIVELLI_MANDIR}/man*/*")
if(NOT _pagine)
    message(FATAL_ERROR "no man page under ${_radice}/${CPACK_LIVELLI_MANDIR}")
endif()
foreach(_pagina IN LISTS _pagine)
    if(NOT _pagina MATCHES "\\.gz$")
        comprimi("${_pagina}")
    endif()
endforeach()

set(_doc "${_radice}/${CPACK_LIVELLI_DOCDIR}")
file(MAKE_DIRECTORY "${_doc}")
file(COPY "${CPACK_LIVELLI_SORGENTE}/copyright" "${CPACK_LIVELLI_SORGENTE}/changelog"
     DESTINATION "${_doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
comprimi("${_doc}/changelog")
