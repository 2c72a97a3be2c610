# The yardstick that place_lines is timed against: a one-off script of the kind anyone would write
# for the same job, not a copy of the engine's rules. It writes n lines of the same kind as
# `place_lines 0 N-1 1 0 10 2 a b c`: positions 0, 1, ... with the side going from 0 to 10, each
# moved at random by up to 1 either way, two decimals, a name drawn from three, CR LF after each.
#
#   mawk -v n=1000000 -f bench/place_lines.awk > lines.txt
BEGIN {
    if (n == "")
        n = 1000000
    count = split("a b c", names, " ")
    sideStep = n > 1 ? 10 / (n - 1) : 0
    srand()
    for (i = 0; i < n; i++) {
        name = names[int(rand() * count) + 1]
        x = i + 1 - 2 * rand()
        y = i * sideStep + 1 - 2 * rand()
        printf "obj 3 %.2f %.2f 0.01 0.00 0.0 0.0 0.0 %s\r\n", x, y, name
    }
}
