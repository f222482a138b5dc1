// The catalogue line that both converters write, built from the columns
// that vary, for the tests to expect.
#pragma once

#include <string>

namespace vorlik::testing {

// The columns that a converter sets; the others are at their start values.
struct LineColumns {
  std::string Title = "";
  std::string Year = "    ";
  std::string Publisher = "";
  std::string Memory = " 48";
  std::string FileName = "";
  std::string ProgramType = "";
  std::string Column11 = "      0";
  std::string Column13 = " ";
  std::string Language = "Eng";
};

// The line, CR LF included.
std::string Line(const LineColumns& columns);

}  // namespace vorlik::testing
