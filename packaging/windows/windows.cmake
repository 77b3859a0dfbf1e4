# The Windows build (scripts/build.sh windows): the programs' Windows resources, the Qt and
# MinGW run-time DLLs deployed beside them in bin/, the install rules of the setup program
# and the `package` target that makes it with NSIS.
set(ZENT4_WIN_SOURCE ${CMAKE_SOURCE_DIR}/packaging/windows)
set(ZENT4_WIN_GEN ${CMAKE_BINARY_DIR}/generated/windows)
file(MAKE_DIRECTORY ${ZENT4_WIN_GEN})

# The application icon, from the same pictures as the desktop's icon theme.
set(ZENT4_ICO ${ZENT4_WIN_GEN}/zent4.ico)
set(ZENT4_ICO_PNGS)
foreach(n 16 24 32 48 64 128 256)
  list(APPEND ZENT4_ICO_PNGS ${CMAKE_SOURCE_DIR}/packaging/icons/zent4-${n}.png)
endforeach()
add_custom_command(OUTPUT ${ZENT4_ICO}
                   COMMAND ${Python3_EXECUTABLE} ${ZENT4_WIN_SOURCE}/make_ico.py ${ZENT4_ICO} ${ZENT4_ICO_PNGS}
                   DEPENDS ${ZENT4_WIN_SOURCE}/make_ico.py ${ZENT4_ICO_PNGS}
                   COMMENT "Writing the application icon zent4.ico"
                   VERBATIM)
add_custom_target(zent4_ico DEPENDS ${ZENT4_ICO})

# Each program's resources: the manifest (UTF-8 as the 8-bit code page, so paths and
# texts with any letters pass through the C library), the version, the icon.
set(ZENT4_RC_MANIFEST ${ZENT4_WIN_SOURCE}/zent4.manifest)
set(desc_ZENT4 "ZENT4 energy meter program")
set(desc_zent4-cli "ZENT4 command line")
set(desc_zent4-report "ZENT4 commissioning report")
set(desc_zent4-link "ZENT4 raw Modbus request")
foreach(t ZENT4 zent4-cli zent4-report zent4-link)
  if(NOT TARGET ${t})
    continue()
  endif()
  set(ZENT4_RC_NAME ${t})
  set(ZENT4_RC_DESCRIPTION "${desc_${t}}")
  set(ZENT4_RC_ICON "")
  if(t STREQUAL "ZENT4")
    set(ZENT4_RC_ICON "1 ICON \"${ZENT4_ICO}\"")
  endif()
  configure_file(${ZENT4_WIN_SOURCE}/program.rc.in ${ZENT4_WIN_GEN}/${t}.rc @ONLY)
  target_sources(${t} PRIVATE ${ZENT4_WIN_GEN}/${t}.rc)
  set_source_files_properties(${ZENT4_WIN_GEN}/${t}.rc TARGET_DIRECTORY ${t} PROPERTIES OBJECT_DEPENDS
                              "${ZENT4_ICO};${ZENT4_RC_MANIFEST}")
  add_dependencies(${t} zent4_ico)
endforeach()
# The program is a window program: no console window opens beside it.
if(TARGET ZENT4)
  set_target_properties(ZENT4 PROPERTIES WIN32_EXECUTABLE ON)
endif()

# The run-time beside the programs: Qt's libraries and plugins and MinGW's C++ run-time.
set(ZENT4_QT_DLLS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::SerialPort Qt6::UiTools)
find_package(Qt6 REQUIRED COMPONENTS Xml)
list(APPEND ZENT4_QT_DLLS Qt6::Xml)
set(ZENT4_QT_PLUGINS platforms=Qt6::QWindowsIntegrationPlugin platforms=Qt6::QOffscreenIntegrationPlugin
                     styles=Qt6::QWindowsVistaStylePlugin imageformats=Qt6::QICOPlugin)
set(ZENT4_RUNTIME_DLLS)
foreach(n libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${n} OUTPUT_VARIABLE f
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${f}" OR NOT EXISTS "${f}")
    message(FATAL_ERROR "The MinGW run-time ${n} is not where the compiler says (${f})")
  endif()
  list(APPEND ZENT4_RUNTIME_DLLS ${f})
endforeach()
set(deploy_commands)
set(ZENT4_DEPLOYED_PLUGIN_DIRS)
foreach(t ${ZENT4_QT_DLLS})
  list(APPEND deploy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${t}> ${ZENT4_BIN_DIR}/)
endforeach()
foreach(entry ${ZENT4_QT_PLUGINS})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 folder)
  list(GET entry 1 t)
  list(APPEND deploy_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${ZENT4_BIN_DIR}/${folder}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${t}> ${ZENT4_BIN_DIR}/${folder}/)
  list(APPEND ZENT4_DEPLOYED_PLUGIN_DIRS ${folder})
endforeach()
list(APPEND deploy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZENT4_RUNTIME_DLLS} ${ZENT4_BIN_DIR}/)
add_custom_target(zent4_deploy ALL ${deploy_commands} COMMENT "Deploying the Qt and MinGW run-time into bin/"
                  VERBATIM)

# What the setup program installs: one folder with the programs, their run-time and
# their files (the programs look beside themselves first).
foreach(t ZENT4 zent4-cli zent4-report zent4-link)
  if(TARGET ${t})
    install(TARGETS ${t} RUNTIME DESTINATION .)
  endif()
endforeach()
foreach(t ${ZENT4_QT_DLLS})
  install(FILES $<TARGET_FILE:${t}> DESTINATION .)
endforeach()
install(FILES ${ZENT4_RUNTIME_DLLS} DESTINATION .)
foreach(entry ${ZENT4_QT_PLUGINS})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 folder)
  list(GET entry 1 t)
  install(FILES $<TARGET_FILE:${t}> DESTINATION ${folder})
endforeach()
file(GLOB ZENT4_INSTALLED_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/language.ini
     ${CMAKE_SOURCE_DIR}/resources/*.ico ${CMAKE_SOURCE_DIR}/resources/*.ICO
     ${CMAKE_SOURCE_DIR}/resources/help/guide.md)
install(FILES ${ZENT4_BIN_DIR}/ZENT4.uir ${ZENT4_INSTALLED_DATA} ${ZENT4_BIN_DIR}/zent4.png
              ${ZENT4_BIN_DIR}/register-map.md ${ZENT4_ICO} ${ZENT4_REPORT_FONT_FILES}
        DESTINATION .)

# The setup program: ZENT4-<version>-setup.exe in the build folder, from the files the
# rules above install (a staging folder), by Debian's makensis.
find_program(ZENT4_MAKENSIS makensis)
set(ZENT4_SETUP ${CMAKE_BINARY_DIR}/ZENT4-${PROJECT_VERSION}-setup.exe)
set(ZENT4_STAGE ${CMAKE_BINARY_DIR}/setup-stage)
add_custom_target(
  package
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZENT4_STAGE}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${ZENT4_STAGE}/files
  COMMAND ${Python3_EXECUTABLE} ${ZENT4_WIN_SOURCE}/file_lists.py ${ZENT4_STAGE}/files ${ZENT4_STAGE}
          --strip ${CMAKE_STRIP}
  COMMAND ${ZENT4_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${ZENT4_STAGE} -DICON=${ZENT4_ICO}
          -DOUTFILE=${ZENT4_SETUP} ${ZENT4_WIN_SOURCE}/zent4.nsi
  COMMENT "Making ZENT4-${PROJECT_VERSION}-setup.exe"
  VERBATIM)
add_dependencies(package zent4_deploy zent4_ico)
foreach(t ZENT4 zent4-cli zent4-report zent4-link zent4_data zent4_resources)
  if(TARGET ${t})
    add_dependencies(package ${t})
  endif()
endforeach()
