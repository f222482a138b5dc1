# Warnings (as errors with VORLIK_WERROR) and the sanitizers (VORLIK_SANITIZE)
# for every target defined after this file is included.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
  if(VORLIK_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

if(VORLIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
