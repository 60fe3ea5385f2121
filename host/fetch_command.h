// `quillmere fetch [--ca-file FILE [--ca-native]] [-v] URL [OUT]`: downloads one URL through
// HTTP::Request, streamed into OUT.part with a progress bar on standard error and renamed to OUT
// once whole, or held in memory and written to standard output.
// `quillmere fetch [...] --output-dir DIR URL...`: downloads every URL at once, each into DIR
// under the last segment of its path (through a part file too), without a bar; each status line
// and failure names its URL. Two URLs whose paths end in the same name are refused before any
// transfer starts (exit 2), since both bodies would go into one file.
// Exit 0 when every body arrived whole with a status below 400; 1 with a message when a request
// failed, a status is 400 or more, or an answer has no length or chunks by which it could be
// known complete (that OUT is then not written); 2 for bad arguments. Runs on the calling thread
// and waits for the workers.
#pragma once

#include <string>
#include <vector>

int runFetchCommand(const std::vector<std::string>& args);
