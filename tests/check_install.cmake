# Installs the build into a scratch prefix and checks that the program, its help, its icon and a
# desktop entry for callto: links arrive there.
set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file bin/velafon share/doc/velafon/velafon.html
    share/icons/hicolor/scalable/apps/velafon.svg share/applications/velafon.desktop)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()

file(READ ${prefix}/share/applications/velafon.desktop entry)
foreach(line "Exec=velafon -callto %u" "MimeType=x-scheme-handler/callto;" "Icon=velafon")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${prefix})
