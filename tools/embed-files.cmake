# Writes a C++ file that builds files into the program (platform/EmbeddedFiles.h), each under
# PREFIX/NAME: the browser's core carries its data files so, with no file system.
#   cmake -DOUT=embedded_data.cpp -DPREFIX=/data "-DFILES=a.json|b.json" -P tools/embed-files.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(text "// Made at build time by tools/embed-files.cmake from the files it names; do not edit.\n")
string(APPEND text "#include \"platform/EmbeddedFiles.h\"\n\nnamespace {\n\n")
set(register "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "// ${name}\nconst unsigned char kFile${index}[] = {${bytes}0};\n\n")
  string(APPEND register "    th::EmbedFile(\"${PREFIX}/${name}\", "
         "std::string_view(reinterpret_cast<const char*>(kFile${index}), sizeof kFile${index} - 1));\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "struct Registered {\n  Registered() {\n${register}  }\n} registered;\n\n}  // namespace\n")
file(WRITE ${OUT} "${text}")
