// `quillmere fetch [--ca-file FILE] [-v] URL [OUT]`: downloads one URL through HTTP::Request,
// streamed into OUT.part with a progress bar on standard error and renamed to OUT once whole, or
// held in memory and written to standard output. Exit 0 when a whole body arrived with a status
// below 400; 1 with a message when the request failed, the status is 400 or more, or the answer
// has no length or chunks by which it could be known complete (OUT is then not written); 2 for
// bad arguments. Runs on the calling thread and waits for the worker.
#pragma once

#include <string>
#include <vector>

int runFetchCommand(const std::vector<std::string>& args);
