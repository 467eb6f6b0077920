# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cmake --install twice (see the top-level CMakeLists.txt): first, as
# the install starts (LIVELLI_CARTELLE_FASE "prima"), it notes which of the
# folders the install may make are there already; last ("dopo"), it adds to
# the install manifest the folders that were not and now hold what was
# installed, each after everything inside it. So `xargs -d '\n' rm -dv <
# install_manifest.txt` removes what the install made, folders included,
# and nothing else: a folder that was there before stays, and so does one
# that holds a file of someone else's by then (rm -d leaves it, and says so).
#
# LIVELLI_CARTELLE_DESTINAZIONI: the install's destinations, relative to the
# prefix. A folder not under one of them is taken as there before: at worst
# it stays, empty.

# The folder and each of its parents up to the root, deepest first.
function(_livelli_risali cartella risultato)
    set(_catena)
    while(NOT cartella STREQUAL "/" AND NOT cartella STREQUAL "")
        list(APPEND _catena "${cartella}")
        get_filename_component(cartella "${cartella}" DIRECTORY)
    endwhile()
    set(${risultato} "${_catena}" PARENT_SCOPE)
endfunction()

if(LIVELLI_CARTELLE_FASE STREQUAL "prima")
    set(_LIVELLI_CARTELLE_NUOVE)
    foreach(_destinazione IN LISTS LIVELLI_CARTELLE_DESTINAZIONI)
        _livelli_risali("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${_destinazione}" _catena)
        foreach(_cartella IN LISTS _catena)
            if(NOT IS_DIRECTORY "${_cartella}" AND NOT EXISTS "${_cartella}")
                list(APPEND _LIVELLI_CARTELLE_NUOVE "${_cartella}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES _LIVELLI_CARTELLE_NUOVE)
else()
    set(_fatte)
    foreach(_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        get_filename_component(_cartella "${_file}" DIRECTORY)
        _livelli_risali("${_cartella}" _catena)
        foreach(_c IN LISTS _catena)
            # list(FIND): an install script has the policies of old, and no IN_LIST
            list(FIND _LIVELLI_CARTELLE_NUOVE "${_c}" _dove)
            if(_dove GREATER -1 AND IS_DIRECTORY "${_c}")
                list(APPEND _fatte "${_c}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES _fatte)
    # A folder's path is longer than any of its parents': the longest first
    # puts each after everything inside it.
    set(_ordinate)
    foreach(_c IN LISTS _fatte)
        string(LENGTH "${_c}" _n)
        string(LENGTH "0000000000${_n}" _m)
        math(EXPR _taglio "${_m} - 10")
        string(SUBSTRING "0000000000${_n}" ${_taglio} 10 _chiave)
        list(APPEND _ordinate "${_chiave}|${_c}")
    endforeach()
    list(SORT _ordinate ORDER DESCENDING)
    foreach(_voce IN LISTS _ordinate)
        string(REGEX REPLACE "^[0-9]+\\|" "" _c "${_voce}")
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_c}")
    endforeach()
endif()
