# The reshaping of brisolt-convert as an awk program, for comparison on well-formed records
# (ten or more fields, CR LF line ends): the first-record check against the file name, the
# two-marker filter, the last line of a file always converted, eight fields, uppercased.
# Run with: awk -f reshape.awk FILE... > output
BEGIN { RS = "\r\n"; ORS = "\r\n"; FS = "," }

function convert(line,    f, n, rest, i) {
  n = split(line, f, ",")
  rest = f[10]
  for (i = 11; i <= n; i++) rest = rest "," f[i]
  if (rest == "N/A") rest = "0"
  return toupper(substr(f[1], 2, length(f[1]) - 2) ",D," substr(f[4], 2, length(f[4]) - 2) \
                 "," f[7] "," f[8] "," f[9] "," f[3] "," rest)
}

function markers(line) { return gsub(/N\/A/, "", line) }

function flush_last() { if (held) print convert(last); held = 0 }

FNR == 1 {
  flush_last()
  name = FILENAME; sub(/.*\//, "", name)
  skipping = toupper(substr($0, 2, 2)) != toupper(substr(name, 1, 2))
}
skipping { next }
{
  if (held && markers(last) < 2) print convert(last)
  last = $0; held = 1
}
END { flush_last() }
