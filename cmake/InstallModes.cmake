# An install is for every user of the machine, whatever the umask it runs
# under (sudo keeps the caller's, often 077): the files get their modes from
# the install rules, but CMake makes the folders on their way with the
# umask's mode, CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS notwithstanding
# (mkdir masks it), and the desktop's caches are written with it. Here the
# folders the install makes are opened to every user (0755) once it is done:
# the prefix and the folders above it that did not exist, the shared ones
# (bin, share and the desktop's folders below it) when it made them, and the
# suite's own (bin/res, bin/examples and below) always, so that a second
# install mends the first. A folder that was there before and is no one's
# but ours is left as it was found.
#
# torvane_install_modes_begin() goes before every other install rule and
# torvane_install_modes_end() after them: install rules run in the order
# they are declared, subfolders' included, for every component.

set(TORVANE_SHARED_INSTALL_FOLDERS bin share share/applications share/mime share/mime/packages)

# An install takes what the build made, and a build that made part of it
# (tools/run-torvane builds Torvane's programs alone) is not installed
# half-way, desktop entries naming programs that are not there: every file
# the components being installed take from the build is looked for first,
# and one missing refuses the install, naming it, before anything is
# installed. torvane_install_needs(COMPONENT FILE...) names such files (a
# target's as $<TARGET_FILE:...>).
function(torvane_install_needs component)
  set_property(GLOBAL APPEND PROPERTY TORVANE_INSTALL_NEEDS_${component} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TORVANE_INSTALL_NEEDING ${component})
endfunction()

function(torvane_install_modes_begin)
  install(CODE "include(\"${PROJECT_BINARY_DIR}/install_needs.cmake\")" ALL_COMPONENTS)
  install(CODE "set(torvane_shared_folders \"${TORVANE_SHARED_INSTALL_FOLDERS}\")" ALL_COMPONENTS)
  install(CODE [[
    # The folders this install is about to make.
    cmake_path(SET torvane_root NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    string(REGEX REPLACE "(.)/$" "\\1" torvane_root "${torvane_root}")
    set(torvane_made "")
    set(folder "${torvane_root}")
    while(folder AND NOT IS_DIRECTORY "${folder}")
      list(APPEND torvane_made "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    foreach(shared IN LISTS torvane_shared_folders)
      if(NOT IS_DIRECTORY "${torvane_root}/${shared}")
        list(APPEND torvane_made "${torvane_root}/${shared}")
      endif()
    endforeach()
  ]] ALL_COMPONENTS)
endfunction()

function(torvane_install_modes_end)
  # The files each component needs, as the generator finds the targets'.
  get_property(components GLOBAL PROPERTY TORVANE_INSTALL_NEEDING)
  list(REMOVE_DUPLICATES components)
  # The programs first ("Unspecified" sorts before the lower-case names).
  list(SORT components)
  set(needs "set(torvane_needed \"\")\n")
  foreach(component IN LISTS components)
    get_property(files GLOBAL PROPERTY TORVANE_INSTALL_NEEDS_${component})
    string(APPEND needs "if(NOT CMAKE_INSTALL_COMPONENT OR CMAKE_INSTALL_COMPONENT STREQUAL \"${component}\")\n"
           "  list(APPEND torvane_needed [==[${files}]==])\nendif()\n")
  endforeach()
  string(APPEND needs "set(torvane_build [==[${PROJECT_BINARY_DIR}]==])\n" [[
set(torvane_missing "")
foreach(file IN LISTS torvane_needed)
  if(NOT EXISTS "${file}")
    list(APPEND torvane_missing "${file}")
  endif()
endforeach()
list(REMOVE_DUPLICATES torvane_missing)
if(torvane_missing)
  list(LENGTH torvane_missing count)
  list(SUBLIST torvane_missing 0 12 shown)
  list(JOIN shown "\n  " shown)
  if(count GREATER 12)
    math(EXPR more "${count} - 12")
    string(APPEND shown "\n  and ${more} more")
  endif()
  message(FATAL_ERROR "Nothing was installed: the build in ${torvane_build} is not whole, these are not built:\n"
    "  ${shown}\nBuild everything first (cmake --build ${torvane_build}; tools/run-torvane builds Torvane's "
    "programs alone), then install.")
endif()
]])
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/install_needs.cmake CONTENT "${needs}")
  install(CODE [[
    set(torvane_open "")
    foreach(folder IN LISTS torvane_made)
      if(IS_DIRECTORY "${folder}")
        list(APPEND torvane_open "${folder}")
      endif()
    endforeach()
    # Every folder below the root on the way to a file installed. (Install
    # scripts run under the old policies: no while(TRUE), no IN_LIST.)
    foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      cmake_path(SET folder NORMALIZE "$ENV{DESTDIR}${installed}")
      cmake_path(GET folder PARENT_PATH folder)
      cmake_path(IS_PREFIX torvane_root "${folder}" NORMALIZE inside)
      while(inside AND NOT folder STREQUAL torvane_root)
        cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${torvane_root}" OUTPUT_VARIABLE below)
        list(FIND torvane_shared_folders "${below}" shared)
        if(shared EQUAL -1)
          list(APPEND torvane_open "${folder}")
        endif()
        cmake_path(GET folder PARENT_PATH folder)
        cmake_path(IS_PREFIX torvane_root "${folder}" NORMALIZE inside)
      endwhile()
    endforeach()
    list(REMOVE_DUPLICATES torvane_open)
    if(torvane_open)
      file(CHMOD ${torvane_open} DIRECTORY_PERMISSIONS
           OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  ]] ALL_COMPONENTS)
endfunction()
