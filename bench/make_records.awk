# Writes the benchmark's input: FILES files of LINES record lines each, CR LF line ends,
# into the current directory. Every 10th line has a marker in field 10, every 50th two
# markers (dropped unless last). Run with: awk -v FILES=100 -v LINES=10000 -f make_records.awk
BEGIN {
  ORS = "\r\n"
  srand(7)
  for (file = 0; file < FILES; file++) {
    key = sprintf("%c%c", 65 + int(file / 26) % 26, 65 + file % 26)
    name = sprintf("%s%04d.AQD", key, file)
    for (line = 1; line <= LINES; line++) {
      last = (line % 10 == 0) ? "N/A" : sprintf("%.2f", rand() * 10)
      flow = (line % 50 == 0) ? "N/A" : sprintf("%.3f", rand() * 100)
      printf "\"%s\",%07d,St%03d,\"s%d\",2026-03-%02d,%02d:%02d,%s,%.3f,%.3f,%s" ORS, \
        (line == 1 ? tolower(key) : key), file * LINES + line, file % 1000, line % 97, \
        1 + line % 28, line % 24, line % 60, flow, rand() * 100, rand() * 100, last > name
    }
    close(name)
  }
}
