# Writes a text file for the Windows zip: CR LF line ends, and a manual page
# rendered as plain text first.
#
#   cmake -DIN=page.1 -DOUT=page.txt [-DGROFF=/usr/bin/groff] -P windows_text.cmake
if(GROFF)
  # -P-cbou: plain characters, no overstriking for bold or underline.
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${IN}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${IN}")
  endif()
else()
  file(READ "${IN}" text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
