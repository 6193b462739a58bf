# Writes a C++ source with the SQL scripts as byte arrays.
# -DOUT=file.cpp -DROOT=<repo> ; layout fixed below.
function(emit_bytes var text)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(${var} "${bytes}" PARENT_SCOPE)
endfunction()

function(step_text var dir)
  file(GLOB files "${dir}/*.sql")
  list(SORT files)
  set(text "")
  foreach(f IN LISTS files)
    file(READ "${f}" part)
    string(APPEND text "${part}\n")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

set(src "// generated from the .sql files; do not edit\n#include \"sql/embedded.h\"\n#include <array>\n\nnamespace robyv::sql {\nnamespace {\n")
file(READ "${ROOT}/common/db/sql/dictionary.sql" catalog)
emit_bytes(b "${catalog}")
string(APPEND src "constexpr char kCatalog[] = {${b}'\\0'};\n")

foreach(group population codelist)
  if(group STREQUAL "population")
    set(base "${ROOT}/population-db")
  else()
    set(base "${ROOT}/codelist-db")
  endif()
  file(GLOB steps LIST_DIRECTORIES true "${base}/0*")
  list(SORT steps)
  set(entries "")
  set(i 0)
  foreach(step IN LISTS steps)
    if(IS_DIRECTORY "${step}")
      get_filename_component(name "${step}" NAME)
      step_text(t "${step}")
      emit_bytes(b "${t}")
      string(APPEND src "constexpr char k_${group}_${i}[] = {${b}'\\0'};\n")
      string(APPEND entries "    Script{\"${name}\", std::string_view(k_${group}_${i}, sizeof k_${group}_${i} - 1)},\n")
      math(EXPR i "${i} + 1")
    endif()
  endforeach()
  string(APPEND src "constexpr std::array<Script, ${i}> k_${group}{{\n${entries}}};\n")
endforeach()

string(APPEND src "}  // namespace\n\n"
  "std::string_view DictionaryCatalog() { return {kCatalog, sizeof kCatalog - 1}; }\n"
  "std::span<const Script> PopulationScripts() { return k_population; }\n"
  "std::span<const Script> CodeListScripts() { return k_codelist; }\n\n"
  "}  // namespace robyv::sql\n")
file(WRITE "${OUT}.tmp" "${src}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
