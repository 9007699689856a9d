#!/usr/bin/python3
"""The table of bench/run: medians of its runs, the ratios to the peers, and
its block in docs/performance.md.

    report.py RESULTS --package-bytes N --entries N --reps N
              [--startup-ms MS --idle-kib KIB --startup-runs N]
              [--doc FILE --commit C --size-mib N --machine TEXT]

RESULTS holds one line per run: "<group> <tool> <seconds> <peak RSS KiB>".
Prints the table; with --doc, also writes it, with the date, the commit and
the machine, between the bench/run markers of FILE (the rest of the file is
left as it is), or makes FILE with it when it has no markers.
"""
import argparse
import datetime
import re
import statistics

BEGIN = "<!-- bench/run:begin (written by bench/run; edits here are replaced) -->"
END = "<!-- bench/run:end -->"


def read_runs(path):
    runs = {}
    with open(path) as results:
        for line in results:
            group, tool, seconds, rss = line.split()
            runs.setdefault((group, tool), []).append((float(seconds), int(rss)))
    return runs


def table(runs, package_bytes, entries, reps, startup_ms, idle_kib, startup_runs):
    def median(group, tool):
        values = runs[(group, tool)]
        return statistics.median(s for s, _ in values), max(r for _, r in values) / 1024

    mib = package_bytes / 1048576
    rows = []

    def row(what, tool, seconds, rss, figure, ratio):
        rows.append("| %s | %s | %.2f s | %s | %.1f MiB | %s |" % (what, tool, seconds, figure, rss, ratio))

    install_only = ("download", "curl") not in runs
    if not install_only:
        d_ours, d_ours_rss = median("download", "UrlDownloader")
        d_curl, d_curl_rss = median("download", "curl")
        d_wget, d_wget_rss = median("download", "wget")
        row("download", "UrlDownloader (ours)", d_ours, d_ours_rss, "%.0f MiB/s" % (mib / d_ours),
            "**%.2f × curl's throughput** (target ≥ 1.0), %.2f × wget's" % (d_curl / d_ours, d_wget / d_ours))
        row("download", "curl", d_curl, d_curl_rss, "%.0f MiB/s" % (mib / d_curl), "")
        row("download", "wget", d_wget, d_wget_rss, "%.0f MiB/s" % (mib / d_wget), "")
        e_ours, e_ours_rss = median("extract", "ours")
        e_unzip, e_unzip_rss = median("extract", "unzip")
        e_bsdtar, e_bsdtar_rss = median("extract", "bsdtar")
        row("extraction", "ours", e_ours, e_ours_rss, "%.0f MiB/s of package" % (mib / e_ours),
            "**%.2f × bsdtar's time** (target ≤ 0.6), %.2f × unzip's" % (e_ours / e_bsdtar, e_ours / e_unzip))
        row("extraction", "unzip", e_unzip, e_unzip_rss, "%.0f MiB/s of package" % (mib / e_unzip), "")
        row("extraction", "bsdtar", e_bsdtar, e_bsdtar_rss, "%.0f MiB/s of package" % (mib / e_bsdtar), "")
    i_ours, i_ours_rss = median("install", "installer")
    i_bsdtar, i_bsdtar_rss = median("install", "curl+bsdtar")
    if install_only:
        row("installation", "installer (ours)", i_ours, i_ours_rss, "click to exit",
            "**%.2f × curl+bsdtar's time**" % (i_ours / i_bsdtar))
    else:
        i_unzip, i_unzip_rss = median("install", "curl+unzip")
        row("installation", "installer (ours)", i_ours, i_ours_rss, "click to exit",
            "**%.2f × curl+bsdtar's time** (target ≤ 0.85), %.2f × curl+unzip's; "
            "**peak %.1f MiB** (target ≤ 32)" % (i_ours / i_bsdtar, i_ours / i_unzip, i_ours_rss))
        i_unchecked, i_unchecked_rss = median("install", "installer-unchecked")
        row("installation", "installer, no \"sha256\" in the package info", i_unchecked, i_unchecked_rss,
            "click to exit", "%.2f × curl+bsdtar's time (the same work as theirs: no digest checked)"
            % (i_unchecked / i_bsdtar))
    if ("install", "installer-wine") in runs:
        i_wine, i_wine_rss = median("install", "installer-wine")
        row("installation", "installer for Windows (x86_64) under Wine", i_wine, i_wine_rss,
            "click to exit", "%.2f × the Linux installer's time (what Wine costs; no target)"
            % (i_wine / i_ours))
    if not install_only:
        row("installation", "curl + unzip", i_unzip, i_unzip_rss, "", "")
    row("installation", "curl + bsdtar", i_bsdtar, i_bsdtar_rss, "", "")
    lines = ["Package: %d bytes (%.0f MiB), %s entries. Medians of %s runs; peak memory is the "
             "largest of the runs." % (package_bytes, mib, entries, reps),
             "",
             "| step | tool | median time | throughput | peak memory | ratio to the peers |",
             "|---|---|---|---|---|---|"]
    lines += rows
    if not install_only:
        lines.append("| start-up | installer | %.0f ms to the first painted frame (median of %s) | | "
                     "%.1f MiB resident once idle | **target ≤ 120 ms** |"
                     % (startup_ms, startup_runs, idle_kib / 1024))
    return "\n".join(lines)


def write_doc(path, text, commit, reps, size_mib, machine):
    block = "\n".join([
        BEGIN,
        "Measured %s on commit %s with `REPS=%s SIZE_MIB=%s bench/run`."
        % (datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d"), commit, reps, size_mib),
        "",
        "Machine: %s." % machine,
        "",
        text,
        END,
        ""])
    try:
        with open(path) as doc:
            current = doc.read()
    except FileNotFoundError:
        current = None
    if current is not None and re.search(r"^<!-- bench/run:begin", current, flags=re.M):
        current = re.sub(r"<!-- bench/run:begin.*?<!-- bench/run:end -->\n", lambda m: block, current,
                         flags=re.S)
    else:
        current = "# Performance\n\n" + block
    with open(path, "w") as doc:
        doc.write(current)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("results")
    parser.add_argument("--package-bytes", type=int, required=True)
    parser.add_argument("--entries", required=True)
    parser.add_argument("--reps", required=True)
    parser.add_argument("--startup-ms", type=float, default=0)
    parser.add_argument("--idle-kib", type=int, default=0)
    parser.add_argument("--startup-runs", default="0")
    parser.add_argument("--doc")
    parser.add_argument("--commit", default="unknown")
    parser.add_argument("--size-mib", default="")
    parser.add_argument("--machine", default="")
    args = parser.parse_args()
    text = table(read_runs(args.results), args.package_bytes, args.entries, args.reps, args.startup_ms,
                 args.idle_kib, args.startup_runs)
    print()
    print(text)
    if args.doc:
        write_doc(args.doc, text, args.commit, args.reps, args.size_mib, args.machine)


if __name__ == "__main__":
    main()
