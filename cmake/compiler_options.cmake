# The compiler and linker settings of every target, as the INTERFACE target
# vorlik_options that each target links:
#   - warnings (as errors with VORLIK_WERROR);
#   - AddressSanitizer and UndefinedBehaviorSanitizer (VORLIK_SANITIZE), and
#     libFuzzer's coverage (VORLIK_FUZZ);
#   - the hardening of the Debian toolchain for a native Release build
#     (fortified functions, stack protector, full RELRO, position-independent
#     executables);
#   - on Windows, static linking: the programs must run on a bare Windows,
#     with no runtime DLLs beside them;
#   - the package version (VORLIK_VERSION) from project(... VERSION ...).
include_guard(GLOBAL)

add_library(vorlik_options INTERFACE)
target_compile_definitions(vorlik_options INTERFACE VORLIK_VERSION="${vorlik_tools_VERSION}")

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(vorlik_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    $<$<BOOL:${VORLIK_WERROR}>:-Werror>)
endif()

if(VORLIK_SANITIZE)
  target_compile_options(vorlik_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(vorlik_options INTERFACE -fsanitize=address,undefined)
endif()
if(VORLIK_FUZZ)
  # Coverage for libFuzzer in every library; the fuzzers link its driver.
  target_compile_options(vorlik_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(WIN32)
  # Release programs are stripped at the link: the zip holds no debug sections.
  # The 32-bit programs are marked large-address-aware: DBFCAT holds
  # ADDITION.DBF (up to 1 GiB) in one allocation, which the 2 GiB of a
  # program without the mark, split by the system's libraries, cannot place;
  # with it a 64-bit Windows gives them 4 GiB.
  target_link_options(vorlik_options INTERFACE -static -static-libgcc -static-libstdc++
    $<$<CONFIG:Release>:-s>)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(vorlik_options INTERFACE LINKER:--large-address-aware)
  endif()
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT VORLIK_SANITIZE)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(release "$<CONFIG:Release>")
  target_compile_options(vorlik_options INTERFACE
    $<${release}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong>)
  target_link_options(vorlik_options INTERFACE $<${release}:LINKER:-z,relro,-z,now>)
endif()
