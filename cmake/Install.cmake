# What `cmake --install` puts where, and the package a host of one's own finds with
#   find_package(KRPQ07C CONFIG REQUIRED)
#   target_link_libraries(my-host PRIVATE KRPQ07C::KRPQ07C)
# The target gives the host-facing headers (the controller's interface, the platform's
# variants, automation and toolkit, the reference partners), the shared platform library,
# the reference partners, and KRPQ07C_MODULE_FILE, the installed module's path.
include(CMakePackageConfigHelpers)

# Installed binaries find the libraries from where they lie, never through the build folder.
file(RELATIVE_PATH _krp_programs_to_libraries ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH _krp_modules_to_libraries ${CMAKE_INSTALL_PREFIX}/${KRP_MODULE_INSTALL_DIR}
     ${CMAKE_INSTALL_FULL_LIBDIR})
string(REGEX REPLACE "/$" "" _krp_programs_to_libraries "${_krp_programs_to_libraries}")
string(REGEX REPLACE "/$" "" _krp_modules_to_libraries "${_krp_modules_to_libraries}")
set(_krp_programs krpq07-host KRPQ07CT)
if(TARGET krpq07-server)
  list(APPEND _krp_programs krpq07-server)
endif()
set_target_properties(${_krp_programs} PROPERTIES INSTALL_RPATH
                                                  "$ORIGIN/${_krp_programs_to_libraries}")
set_target_properties(KRPQ07C krp_pixbank PROPERTIES INSTALL_RPATH
                                                     "$ORIGIN/${_krp_modules_to_libraries}")

# One target for the host: everything it links, and where the module is.
add_library(krp_host_package INTERFACE)
target_link_libraries(krp_host_package INTERFACE krp_platform krp_partners)
target_compile_definitions(
  krp_host_package
  INTERFACE "$<INSTALL_INTERFACE:KRPQ07C_MODULE_FILE=\"$<INSTALL_PREFIX>/${KRP_MODULE_INSTALL_DIR}/KRPQ07C.so\">")
set_target_properties(krp_host_package PROPERTIES EXPORT_NAME KRPQ07C)
set_target_properties(krp_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(krp_partners PROPERTIES EXPORT_NAME partners)
# The partners' report server repeats schedules with the utility library's date routines.
set_target_properties(krp_lib PROPERTIES EXPORT_NAME lib)

install(TARGETS ${_krp_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS KRPQ07C krp_pixbank LIBRARY DESTINATION ${KRP_MODULE_INSTALL_DIR})
install(
  TARGETS krp_platform krp_lib krp_partners krp_host_package
  EXPORT KRPQ07CTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/krpq07c)
# Headers keep their folders, so that a host includes them as the project's own code does
# ("interfaces/DLLController.h", "platform/Variant.h").
foreach(_krp_folder interfaces platform partners)
  install(
    DIRECTORY ${PROJECT_SOURCE_DIR}/${_krp_folder}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/krpq07c/${_krp_folder}
    FILES_MATCHING
    PATTERN "*.h")
endforeach()

set(_krp_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/KRPQ07C)
install(EXPORT KRPQ07CTargets NAMESPACE KRPQ07C:: DESTINATION ${_krp_package_dir})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/KRPQ07CConfig.cmake.in ${PROJECT_BINARY_DIR}/KRPQ07CConfig.cmake
  INSTALL_DESTINATION ${_krp_package_dir}
  PATH_VARS KRP_MODULE_INSTALL_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KRPQ07CConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KRPQ07CConfig.cmake
              ${PROJECT_BINARY_DIR}/KRPQ07CConfigVersion.cmake DESTINATION ${_krp_package_dir})
