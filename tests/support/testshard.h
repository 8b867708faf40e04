#pragma once

/// Rows of a long data-driven test shared out among several runs of it, so
/// that ctest runs them side by side: TESSELLON_TEST_SHARD="k/n" gives this
/// run every n-th row from row k (counted from 0). Without it every row is
/// this run's. Call once per row, at the start of the test function.
bool rowIsThisShards();
