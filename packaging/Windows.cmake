# The Windows install: one folder with the programs, the window's module, the Qt DLLs and plugins
# it loads and the compiler's run-time DLLs, as the installer and the zip ship it. Qt's deployment
# tool cannot run in a cross build, so the DLLs are named here; scripts/windows-package.sh checks
# that nothing any of them imports is missing.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

# The programs' icon, made of the drawn PNGs, and their version resource.
find_program(MAGICK_CONVERT convert REQUIRED)
set(ico ${CMAKE_CURRENT_BINARY_DIR}/${VONDREL_APP_ID}.ico)
add_custom_command(OUTPUT ${ico}
  COMMAND ${MAGICK_CONVERT} ${pngs} ${ico}
  DEPENDS ${pngs}
  COMMENT "Making the Windows icon"
  VERBATIM)
set(VONDREL_ICO ${ico})
configure_file(windows/vondrel.rc.in vondrel.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/vondrel.rc PROPERTIES OBJECT_DEPENDS ${ico})
set(VONDREL_WINDOWS_RC ${CMAKE_CURRENT_BINARY_DIR}/vondrel.rc PARENT_SCOPE)
add_custom_target(vondrel_data ALL DEPENDS ${pngs} ${ico})

# The run-time DLLs of the posix-thread MinGW-w64 compilers, which Qt's DLLs and ours share.
set(runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is")
  endif()
  list(APPEND runtime_dlls ${found})
endforeach()
set(VONDREL_WINDOWS_RUNTIME_DLLS ${runtime_dlls} PARENT_SCOPE)

install(FILES ${runtime_dlls} $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui>
  $<TARGET_FILE:Qt6::Widgets> DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
configure_file(windows/README.txt.in README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt debian/copyright DESTINATION .)
