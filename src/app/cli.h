#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace r4 {

// The command line of r4irev, for scripts and for documenting many panels at once:
//
//   r4irev report  FILE.k4 [--code NNNN] [-o PATH]   the configuration report (report.txt)
//   r4irev archive FILE.k4 [--code NNNN] [-o PATH]   the event archive (arj.txt)
//   r4irev --help                                    usage
//
// FILE is loaded as "Прочитать с  диска" loads it, with the access code NNNN (four decimal
// digits, default 0000) held in the image; the output is then written byte for byte as the
// GUI's "Отчет" or "Архив" would write it after that load, to PATH or by default to
// report.txt / arj.txt in the current folder; PATH "-" is standard output, and a PATH that
// is FILE itself is refused. "--" ends the options. No viewer is started.
//
// `argv` is main's. `handled` tells whether argv named a subcommand (or --help/-h); when it
// is false the caller starts the GUI and the return value means nothing. Otherwise the
// return value is the exit status: 0 success, 1 failure (the Russian message on standard
// error: "Ошибка чтения", "Не тот код доступа" or the file error), 2 a wrong call (usage on
// standard error).
int runCommandLine(int argc, char** argv, bool& handled);

// The same, with the arguments after the program name and the two output streams given.
int runCommandLine(const std::vector<std::string>& args, bool& handled, std::ostream& out,
                   std::ostream& err);

}  // namespace r4
