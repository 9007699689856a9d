#!/usr/bin/python3
"""The table of bench/run: medians of its runs, the ratios to the peers, and
its block in docs/performance.md.

    report.py RESULTS --package-bytes N --entries N --reps N
              [--startup-ms MS --idle-kib KIB --startup-runs N]
              [--doc FILE --commit C --size-mib N --machine TEXT]

RESULTS holds one line per run: "<group> <tool> <seconds> <peak RSS KiB> <peak own
memory KiB>".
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
            group, tool, seconds, rss, own = line.split()
            runs.setdefault((group, tool), []).append((float(seconds), int(rss), int(own)))
    return runs


def table(runs, package_bytes, entries, reps, startup_ms, idle_kib, startup_runs):
    def median(group, tool):
        values = runs[(group, tool)]
        return (statistics.median(s for s, _, _ in values), max(r for _, r, _ in values) / 1024,
                max(o for _, _, o in values) / 1024)

    mib = package_bytes / 1048576
    rows = []
    targets = []

    def row(what, tool, figures, throughput, ratio):
        seconds, rss, own = figures
        rows.append("| %s | %s | %.2f s | %s | %.1f MiB | %.1f MiB | %s |"
                    % (what, tool, seconds, throughput, own, rss, ratio))

    def target(what, figure, goal, met):
        targets.append("| %s | %s | %s | %s |" % (what, figure, goal, "met" if met else "**not met**"))

    def rate(figures):
        return "%.0f MiB/s" % (mib / figures[0])

    def has(group, tool):
        return (group, tool) in runs

    install_only = not has("download", "curl")
    if not install_only:
        ours, curl, wget = (median("download", t) for t in ("UrlDownloader", "curl", "wget"))
        row("download", "UrlDownloader (ours)", ours, rate(ours),
            "**%.2f × curl's throughput**, %.2f × wget's" % (curl[0] / ours[0], wget[0] / ours[0]))
        row("download", "curl", curl, rate(curl), "")
        row("download", "wget", wget, rate(wget), "")
        target("download (Linux)", "%.2f × curl's throughput" % (curl[0] / ours[0]), "≥ 1.0",
               curl[0] / ours[0] >= 1.0)
        if has("download-tls", "curl"):
            ours, curl = (median("download-tls", t) for t in ("UrlDownloader", "curl"))
            row("download over HTTPS", "UrlDownloader (ours)", ours, rate(ours),
                "**%.2f × curl's throughput**" % (curl[0] / ours[0]))
            row("download over HTTPS", "curl (OpenSSL)", curl, rate(curl), "")
        if has("download-wine", "curl.exe"):
            ours, curl = (median("download-wine", t) for t in ("UrlDownloader.exe", "curl.exe"))
            row("download, Wine", "UrlDownloader (ours, Windows)", ours, rate(ours),
                "**%.2f × curl.exe's throughput**" % (curl[0] / ours[0]))
            row("download, Wine", "curl.exe", curl, rate(curl), "")
            target("download (Windows, under Wine)", "%.2f × curl.exe's throughput" % (curl[0] / ours[0]),
                   "≥ 1.0", curl[0] / ours[0] >= 1.0)
        if has("download-tls-wine", "curl.exe"):
            ours, curl = (median("download-tls-wine", t) for t in ("UrlDownloader.exe", "curl.exe"))
            row("download over HTTPS, Wine", "UrlDownloader (ours, Windows)", ours, rate(ours),
                "**%.2f × curl.exe's throughput**" % (curl[0] / ours[0]))
            row("download over HTTPS, Wine", "curl.exe (Schannel)", curl, rate(curl), "")
        ours, unzip, bsdtar = (median("extract", t) for t in ("ours", "unzip", "bsdtar"))
        row("extraction", "ours", ours, rate(ours) + " of package",
            "**%.2f × bsdtar's time**, %.2f × unzip's" % (ours[0] / bsdtar[0], ours[0] / unzip[0]))
        row("extraction", "unzip", unzip, rate(unzip) + " of package", "")
        row("extraction", "bsdtar", bsdtar, rate(bsdtar) + " of package", "")
        target("extraction (Linux)", "%.2f × bsdtar's time" % (ours[0] / bsdtar[0]), "≤ 0.6",
               ours[0] / bsdtar[0] <= 0.6)
        if has("extract-wine", "bsdtar.exe"):
            ours, bsdtar = (median("extract-wine", t) for t in ("ours.exe", "bsdtar.exe"))
            row("extraction, Wine", "ours (Windows)", ours, rate(ours) + " of package",
                "**%.2f × bsdtar.exe's time**" % (ours[0] / bsdtar[0]))
            row("extraction, Wine", "bsdtar.exe", bsdtar, rate(bsdtar) + " of package", "")
            target("extraction (Windows, under Wine)", "%.2f × bsdtar.exe's time" % (ours[0] / bsdtar[0]),
                   "≤ 0.6", ours[0] / bsdtar[0] <= 0.6)
    ours = median("install", "installer")
    bsdtar = median("install", "curl+bsdtar")
    if install_only:
        row("installation", "installer (ours)", ours, "click to exit",
            "**%.2f × curl+bsdtar's time**" % (ours[0] / bsdtar[0]))
    else:
        unzip = median("install", "curl+unzip")
        row("installation", "installer (ours)", ours, "click to exit",
            "**%.2f × curl+bsdtar's time**, %.2f × curl+unzip's" % (ours[0] / bsdtar[0], ours[0] / unzip[0]))
        unchecked = median("install", "installer-unchecked")
        row("installation", "installer, no \"sha256\" in the package info", unchecked, "click to exit",
            "%.2f × curl+bsdtar's time (the same work as theirs: no digest checked)"
            % (unchecked[0] / bsdtar[0]))
        row("installation", "curl + unzip", unzip, "", "")
    row("installation", "curl + bsdtar", bsdtar, "", "")
    target("installation with the digest (Linux)", "%.2f × curl + bsdtar" % (ours[0] / bsdtar[0]),
           "≤ 0.6", ours[0] / bsdtar[0] <= 0.6)
    target("own memory at the peak of the installation (Linux)", "%.1f MiB" % ours[2], "≤ 16 MiB",
           ours[2] <= 16)
    if has("install", "installer-wine"):
        wine = median("install", "installer-wine")
        peers = median("install", "curl.exe+bsdtar.exe")
        row("installation, Wine", "installer for Windows (ours)", wine, "click to exit",
            "**%.2f × curl.exe+bsdtar.exe's time**; %.2f × the Linux installer's"
            % (wine[0] / peers[0], wine[0] / ours[0]))
        row("installation, Wine", "curl.exe + bsdtar.exe", peers, "", "")
        target("installation with the digest (Windows, under Wine)",
               "%.2f × curl.exe + bsdtar.exe" % (wine[0] / peers[0]), "≤ 0.85", wine[0] / peers[0] <= 0.85)
        target("own memory at the peak of the installation (Windows, under Wine)", "%.1f MiB" % wine[2],
               "≤ 16 MiB", wine[2] <= 16)
    lines = ["Package: %d bytes (%.0f MiB), %s entries. Medians of %s runs; peak memory is the "
             "largest of the runs: own is the process's Private_Dirty (sampled), resident all of "
             "its pages, shared libraries' too." % (package_bytes, mib, entries, reps),
             "",
             "| step | tool | median time | throughput | peak own memory | peak resident | ratio to the peers |",
             "|---|---|---|---|---|---|---|"]
    lines += rows
    if not install_only:
        lines.append("| start-up | installer | %.0f ms to the first painted frame (median of %s) | | | "
                     "%.1f MiB resident once idle | **target ≤ 120 ms** |"
                     % (startup_ms, startup_runs, idle_kib / 1024))
        target("start-up to the first painted frame (Linux)", "%.0f ms" % startup_ms, "≤ 120 ms",
               startup_ms <= 120)
    lines += ["", "| target | measured | goal | |", "|---|---|---|---|"] + targets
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
