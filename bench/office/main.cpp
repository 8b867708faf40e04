// Times the start and the end of private office instances, as each Excel or
// Word job pays them, and prints the medians against the 1.5 s target.
//   tessellon-bench-office [RUNS]

#include "office/comapartmentguard.h"
#include "office/excelapplication.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QTextStream out(stdout);
    ComApartmentGuard guard;

    // The first instance of a run also prepares the profile that later ones
    // copy; it is timed apart.
    QElapsedTimer first;
    first.start();
    ExcelApplication warm = ExcelApplication::create();
    if (warm.isNull()) {
        out << "the office cannot be started\n";
        return 1;
    }
    warm.quit();
    out << "first instance (prepares the profile): " << first.elapsed() << " ms\n";

    std::vector<double> starts, ends, totals;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        ExcelApplication excel = ExcelApplication::create();
        const double started = t.nsecsElapsed() / 1e6;
        if (excel.isNull())
            return 1;
        // One workbook, so the end has something to close as a job's has.
        excel.workbooks().add();
        QElapsedTimer e;
        e.start();
        excel.quit();
        const double ended = e.nsecsElapsed() / 1e6;
        starts.push_back(started);
        ends.push_back(ended);
        totals.push_back(started + ended);
    }
    out << "runs: " << runs << "\n";
    out << "median start: " << median(starts) << " ms\n";
    out << "median end: " << median(ends) << " ms\n";
    out << "median start + end: " << median(totals) << " ms (target 1500 ms, ratio "
        << median(totals) / 1500.0 << ")\n";
    return median(totals) <= 1500.0 ? 0 : 1;
}
