#pragma once

/// Registers the job types under their fifteen names, so that queued steps
/// can carry copies of a job's state. Once, at start-up.
void registerTaskMetaTypes();
