// `quillmere fetch [--ca-file FILE] [-v] URL [OUT]`: downloads one URL through HTTP::Request,
// streamed into OUT with a progress bar on standard error, or held in memory and written to
// standard output. Exit 0 when the request completed (any status), 1 when it failed, 2 for bad
// arguments. Runs on the calling thread and waits for the worker.
#pragma once

#include <string>
#include <vector>

int runFetchCommand(const std::vector<std::string>& args);
