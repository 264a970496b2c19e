# Binds every example of examples/<folder> matching <glob> into a copy of
# <player> with <tool> bind, the text beside it, in bin/examples/<folder>.
# Binding is no place to check for leaks: the fonts the drawing loads stay
# with their library to the end, and the tests check our own code.
#
# An install lays them out as the build does, each by what it is, whatever
# its name: the bound player a program every user may start (whatever the
# umask it was bound under), its text a file no one runs. Their own
# component, so that a check can install them alone.
function(torvane_bind_examples target folder glob tool player)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/${folder}/${glob})
  set(dir ${PROJECT_BINARY_DIR}/bin/examples/${folder})
  file(MAKE_DIRECTORY ${dir})
  set(bound)
  foreach(f ${files})
    # The player is named as its text without the last extension: "v1.2.txt" binds "v1.2".
    get_filename_component(stem ${f} NAME_WLE)
    get_filename_component(text ${f} NAME)
    add_custom_command(OUTPUT ${dir}/${stem}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${tool}> bind ${f} ${dir}/${stem}
      COMMAND ${CMAKE_COMMAND} -E copy ${f} ${dir}/
      DEPENDS ${f} ${player} ${tool}
      COMMENT "Binding example ${folder}/${stem}")
    list(APPEND bound ${dir}/${stem})
    install(PROGRAMS ${dir}/${stem} DESTINATION bin/examples/${folder} COMPONENT examples OPTIONAL)
    install(FILES ${dir}/${text} DESTINATION bin/examples/${folder} COMPONENT examples OPTIONAL)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${bound})
  if(COMMAND torvane_install_needs)
    torvane_install_needs(examples ${bound})
  endif()
endfunction()
