#pragma once
/// `--batch PANELS.csv --export PACKAGE.pdf [--results RESULTS.csv]
/// [--quiet] [FILE]`: a whole schedule of panels in one run, one sheet per
/// row in a PDF package and the results beside the engineer's own columns.

struct CommandLineRequest;

/// Runs the command and returns the exit status: 0, or 2 with a message on
/// stderr and every output as it was before the run.
int RunBatchCommand(const CommandLineRequest& request);
