#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace r4 {

// The subcommands of the command line. Each takes the arguments after its name, writes its
// results and messages to the two streams and returns the exit status; a wrong call raises
// CliUsageError (cli_args.h).
using CliCommand = int (*)(const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);

int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runArchive(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRead(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runWrite(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runPorts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The journal of exchanges: cli_journal.cpp, or cli_journal_none.cpp in a build without it.
int runJournal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace r4
