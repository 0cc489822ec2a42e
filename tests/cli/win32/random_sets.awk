# Writes SETS folders set0001 ... of random ".aqd" files into the current folder, the same
# for one SEED: names of any case, first records that pass or fail the check, fields that
# are empty, quoted, "N/A" or long, lines ending in CR LF, LF alone or nothing, Ctrl+Z.
# awk -v SETS=200 -v SEED=15 -f random_sets.awk
function pick(n) { return int(rand() * n) }
function letter() { return substr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 1 + pick(52), 1) }
function field(   kind, text, i) {
  kind = pick(10)
  if (kind == 0) return ""
  if (kind == 1) return "N/A"
  if (kind == 2) return "\"" letter() letter() "\""
  if (kind == 3) return sprintf("%.2f", rand() * 100)
  if (kind == 4) return "\303\246\303\270 \342\200\224"
  text = ""
  for (i = pick(12); i > 0; i--) text = text letter()
  return text
}
function record(key,   fields, line, i) {
  fields = 1 + pick(14)
  line = key
  for (i = 2; i <= fields; i++) line = line "," field()
  return line
}
BEGIN {
  srand(SEED)
  for (set = 1; set <= SETS; set++) {
    folder = sprintf("set%04d", set)
    system("mkdir -p " folder)
    files = 1 + pick(4)
    for (f = 1; f <= files; f++) {
      key = letter() letter()
      name = folder "/" key sprintf("%02d", f) (pick(2) ? ".aqd" : ".AQD")
      # A first record that passes the check quotes the name's first two letters.
      first = pick(4) ? "\"" tolower(key) "\"" : "\"" letter() letter() "\""
      printf "%s", "" > name
      lines = 1 + pick(8)
      for (l = 1; l <= lines; l++) {
        end = pick(10)
        body = record(l == 1 ? first : "\"" letter() letter() "\"")
        if (end == 0) printf "%s\n", body > name
        else if (end == 1 && l == lines) printf "%s", body > name
        else if (end == 2) printf "%s\r\n\032tail\r\n", body > name
        else printf "%s\r\n", body > name
      }
      close(name)
    }
  }
}
