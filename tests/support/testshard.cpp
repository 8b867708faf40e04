/*
 * Picks the data rows this run handles, counting calls across the whole process.
 */
#include "support/testshard.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

bool rowIsThisShards()
{
    static int row = 0;
    static const QStringList shard = qEnvironmentVariable("TESSELLON_TEST_SHARD").split(QLatin1Char('/'));
    const int index = row++;
    if (shard.size() != 2)
        return true;
    const int k = shard.at(0).toInt();
    const int n = shard.at(1).toInt();
    // For "1/3", calls 1, 4 and 7 return true; an n below 2 keeps every row.
    return n < 2 || index % n == k;
}
