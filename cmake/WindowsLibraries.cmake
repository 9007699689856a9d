# The third-party libraries of the Windows build, from the prefix that
# scripts/windows-libs builds (WINDOWS_LIBS_PREFIX), as imported targets with
# the names the Linux build gets from its packages, so that the modules link
# the same names on both systems.
if(NOT WINDOWS_LIBS_PREFIX OR NOT EXISTS "${WINDOWS_LIBS_PREFIX}/lib/libcurl.a")
  message(FATAL_ERROR "WINDOWS_LIBS_PREFIX must name the prefix made by scripts/windows-libs "
                      "(it has no lib/libcurl.a: '${WINDOWS_LIBS_PREFIX}')")
endif()

function(windows_static_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${WINDOWS_LIBS_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${WINDOWS_LIBS_PREFIX}/include")
endfunction()

windows_static_library(ZLIB::ZLIB libz.a)
windows_static_library(PkgConfig::MINIZIP libminizip.a)
set_property(TARGET PkgConfig::MINIZIP APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
windows_static_library(PkgConfig::JSONCPP libjsoncpp.a)
windows_static_library(pugixml::pugixml libpugixml.a)
# Every system DLL that is not a KnownDLL is delay-loaded from the system
# folder (src/platform/system_library_win.h); scripts/check-windows-imports
# refuses any other static import.
include("${CMAKE_CURRENT_LIST_DIR}/DelayImports.cmake")
foreach(dll IN ITEMS bcrypt comctl32 crypt32 gdiplus iphlpapi secur32 winhttp)
  windows_delay_import(${dll})
endforeach()
windows_static_library(CURL::libcurl libcurl.a)
set_target_properties(CURL::libcurl PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES
    "ZLIB::ZLIB;delayed::bcrypt;delayed::crypt32;delayed::secur32;ws2_32;advapi32")
windows_static_library(GTest::gtest libgtest.a)
windows_static_library(GTest::gmock libgmock.a)
set_property(TARGET GTest::gmock APPEND PROPERTY INTERFACE_LINK_LIBRARIES GTest::gtest)

# The Windows calls of the platform layer.
set(PLATFORM_SYSTEM_LIBRARIES delayed::bcrypt ole32 oleaut32 uuid shell32 shlwapi advapi32
    delayed::iphlpapi delayed::winhttp user32 comdlg32)

# The entry point of the programs that ask for administrator rights
# (src/platform/hardened_entry_win.cc): link them with
# -Wl,-e,${WINDOWS_HARDENED_ENTRY} and the platform library. i686 C names
# carry a leading underscore.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(WINDOWS_HARDENED_ENTRY _HardenedEntry)
else()
  set(WINDOWS_HARDENED_ENTRY HardenedEntry)
endif()
