#pragma once

#include "config/cfgexceljoin.h"
#include "config/cfgexcelsplit.h"
#include "config/cfgfilejoin.h"
#include "config/cfgfilesplit.h"
#include "config/cfgpdfjoin.h"
#include "config/cfgpdfsplit.h"
#include "config/cfgtextjoin.h"
#include "config/cfgtextsplit.h"
#include "config/cfgwordjoin.h"
#include "config/cfgwordsplit.h"

#include <QString>

/// The one store of every tool's options, read from "profile/tessellon.cfg"
/// under the program's folder at start-up and written back at exit.
/// GUI thread only; jobs work on copies of a section.
class CfgStore
{
public:
    /// recreate above 0 replaces an existing store by a new one.
    static CfgStore *instance(qint32 recreate = 0);
    /// 1 when there was a store to delete, else 0.
    static qint32 release();

    /// Always 0: a missing or malformed file reads as an empty one.
    qint32 load(const QString &fileName);
    /// 0 written, -1 not written (the old file is then left as it was).
    qint32 save(const QString &fileName);

    /// The folder that holds the file: "profile" under the program's folder
    /// unless a test pointed it elsewhere.
    static QString profileFolder();
    static void setProfileFolder(const QString &folder);

    CfgFileSplit fileSplit;
    CfgFileJoin fileJoin;
    CfgTextSplit textSplit;
    CfgTextJoin textJoin;
    CfgExcelSplit excelSplit;
    CfgExcelJoin excelJoin;
    CfgWordSplit wordSplit;
    CfgWordJoin wordJoin;
    CfgPdfSplit pdfSplit;
    CfgPdfJoin pdfJoin;

private:
    CfgStore() = default;
};
