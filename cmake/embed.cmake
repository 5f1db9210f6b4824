# Writes OUTPUT, a source file whose FUNCTION returns the bytes of INPUT. See velafon_embed().

file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "#include \"platform/bytes.h\"

namespace velafon {

ByteView ${FUNCTION}() {
  static constexpr uint8_t kBytes[] = {${bytes}};
  return kBytes;
}

}  // namespace velafon
")
