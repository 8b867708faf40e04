/*
 * Registers the six document jobs, PDF, Excel and Word split and join, under their section keys,
 * each made by makeJob from its task, config type, config member and file-list member. The Excel
 * jobs take the command-line files as given, while the PDF and Word jobs take the paths as their
 * rows show them.
 */
#include "bench/tessellon-run/runnerjobs.h"

#include "tools/excel/exceljointask.h"
#include "tools/excel/excelsplittask.h"
#include "tools/pdf/pdfjointask.h"
#include "tools/pdf/pdfsplittask.h"
#include "tools/word/wordjointask.h"
#include "tools/word/wordsplittask.h"

void addDocumentJobs(QHash<QString, RunnerFactory> *jobs)
{
    jobs->insert(QStringLiteral("pdfSplit"),
                 &makeJob<PdfSplitTask, CfgPdfSplit, &PdfSplitTask::cfg, &CfgPdfSplit::splitFiles, ListFrom::Rows>);
    jobs->insert(QStringLiteral("pdfJoin"),
                 &makeJob<PdfJoinTask, CfgPdfJoin, &PdfJoinTask::cfg, &CfgPdfJoin::joinFiles, ListFrom::Rows>);
    jobs->insert(QStringLiteral("excelSplit"),
                 &makeJob<ExcelSplitTask, CfgExcelSplit, &ExcelSplitTask::cfg, &CfgExcelSplit::splitFiles,
                          ListFrom::Files>);
    jobs->insert(QStringLiteral("excelJoin"),
                 &makeJob<ExcelJoinTask, CfgExcelJoin, &ExcelJoinTask::cfg, &CfgExcelJoin::joinFiles, ListFrom::Files>);
    jobs->insert(QStringLiteral("wordSplit"),
                 &makeJob<WordSplitTask, CfgWordSplit, &WordSplitTask::cfg, &CfgWordSplit::splitFiles, ListFrom::Rows>);
    jobs->insert(QStringLiteral("wordJoin"),
                 &makeJob<WordJoinTask, CfgWordJoin, &WordJoinTask::cfg, &CfgWordJoin::joinFiles, ListFrom::Rows>);
}
