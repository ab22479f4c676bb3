# The debug information of a program that a user runs, in a file of its own beside it.
#
#   morvane_separate_debug_info(target)
# moves the debug sections of the program `target` into <name>.debug beside it, after every link,
# and leaves in the program a debug link (.gnu_debuglink) that names that file, where a debugger
# (gdb, or addr2line given the .debug file) finds it.
#
# Left in the program, the debug information costs every user at every start: the linker aligns the
# program's sections in the file to 512 bytes, not to pages, so Wine cannot map the file and reads
# every section of the image into memory, the debug sections too (tens of megabytes, more than the
# program's code and data together). The test programs and the bench keep theirs: they are run by
# developers, under a debugger too.
function(morvane_separate_debug_info target)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "morvane_separate_debug_info: no objcopy found beside the compiler")
  endif()
  set(program "$<TARGET_FILE:${target}>")
  set(debug "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.debug")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "${program}" "${debug}"
    # The link holds the file's name alone and its checksum: the pair is moved together.
    COMMAND "${CMAKE_OBJCOPY}" --strip-debug "--add-gnu-debuglink=${debug}" "${program}"
    COMMENT "Moving the debug information of ${target} into a file of its own"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${debug}")
endfunction()
