# Holds each test program's GoogleTest results against the cases its listing
# named, so that a process which ended early (a crash, or an exit with status
# 0 in the middle of a suite) cannot pass off cases it never ran. Reads one
# cases file per line of its input, as cmake/MavrotelListSuites.cmake writes
# them; prints what differs and the count line; exits 1 if anything differs.
#
#   awk -f check-cases.awk build/test-cases.txt

function unescape(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
    gsub(/&apos;/, "'", s); gsub(/&amp;/, "\\&", s)
    return s
}

function attribute(tag, key) {
    if (!match(tag, " " key "=\"[^\"]*\""))
        return ""
    return unescape(substr(tag, RSTART + length(key) + 3, RLENGTH - length(key) - 4))
}

function tag(text) {
    if (index(text, "<testcase ")) {
        current = ""
        if (text ~ / status="run"/) {
            current = attribute(text, "classname") "." attribute(text, "name")
            ran[current] = 1
            if (text ~ / result="skipped"/)
                skipped++
        }
    }
    if (index(text, "<failure") && current != "" && !(current in failed)) {
        failed[current] = 1
        failures++
    }
}

# Reads which cases ran, which failed; false if the file is not there.
function read_results(file,   line, at, in_cdata, r) {
    current = ""
    while ((r = (getline line < file)) > 0) {
        # A failure's text sits in CDATA and may hold anything, tags too.
        while (line != "") {
            if (in_cdata) {
                at = index(line, "]]>")
                if (!at)
                    break
                line = substr(line, at + 3)
                in_cdata = 0
                continue
            }
            at = index(line, "<![CDATA[")
            if (!at) {
                tag(line)
                break
            }
            tag(substr(line, 1, at - 1))
            line = substr(line, at + 9)
            in_cdata = 1
        }
    }
    close(file)
    return r == 0
}

function finish(program, results,   i, name, missing, n, unlisted, written) {
    if (results == "")
        return
    written = read_results(results)
    for (i = 1; i <= listed_here; i++) {
        name = expected[i]
        listed[name] = 1
        if (!(name in ran)) {
            missing = missing (n++ ? ", " : "") name
        }
    }
    listed_total += listed_here
    missing_total += n
    if (n)
        printf "%s: %s%d listed case(s) left no result: %s\n", program,
               written ? "" : results " was not written; ", n, missing
    n = 0
    for (name in ran) {
        # A failure outside every case (a global set-up) has no name.
        if (name == ".")
            continue
        if (!(name in listed))
            unlisted = unlisted (n++ ? ", " : "") name
    }
    unlisted_total += n
    if (n)
        printf "%s: %d case(s) ran but were not listed: %s\n", program, n, unlisted
    listed_here = 0
    split("", ran); split("", listed); split("", failed)
}

function check_program(cases,   line, program, results) {
    program = cases
    if ((getline line < cases) <= 0) {
        printf "%s: no list of its cases: the program was not built, or listing its cases failed\n", cases
        unlisted_programs++
        return
    }
    do {
        if (line ~ /^program /)
            program = substr(line, 9)
        else if (line ~ /^results /) {
            finish(program, results)
            results = substr(line, 9)
        } else if (line ~ /^case /)
            expected[++listed_here] = substr(line, 6)
    } while ((getline line < cases) > 0)
    close(cases)
    finish(program, results)
}

$0 != "" { check_program($0) }

END {
    printf "GoogleTest cases: %d run, %d failed, %d skipped", listed_total + unlisted_total,
           failures + missing_total, skipped
    if (missing_total)
        printf "; %d listed case(s) left no result", missing_total
    if (unlisted_total)
        printf "; %d case(s) ran unlisted", unlisted_total
    if (unlisted_programs)
        printf "; %d program(s) without a list of cases", unlisted_programs
    printf "\n"
    exit (missing_total || unlisted_total || unlisted_programs) ? 1 : 0
}
