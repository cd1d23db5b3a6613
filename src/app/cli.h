#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace r4 {

// The command line of r4irev, for scripts and for documenting many panels at once:
//
//   r4irev report  FILE.k4 [--code NNNN] [-o PATH]   the configuration report (report.txt)
//   r4irev archive FILE.k4 [--code NNNN] [-o PATH]   the event archive (arj.txt)
//   r4irev read  [--chip] --port PORT FILE.k4        the panel's (chip's) image to FILE
//   r4irev write [--chip] --port PORT [--code NNNN] [--verify] [--no-backup] FILE.k4
//                                                    FILE's configuration to the panel (chip)
//   r4irev ports                                     COM1..COM9 and the adapters present
//   r4irev journal [--limit N] [--local]             the journal of exchanges (cli_journal.cpp)
//   r4irev journal save ID FILE.k4                   an entry's image to FILE
//   r4irev journal diff ID [ID2|FILE.k4]             an entry against another or a file
//   r4irev --help                                    usage
//
// FILE is loaded as "Прочитать с  диска" loads it, with the access code NNNN (four decimal
// digits, default 0000) held in the image; the output is then written byte for byte as the
// GUI's "Отчет" or "Архив" would write it after that load, to PATH or by default to
// report.txt / arj.txt in the current folder; PATH "-" is standard output, and a PATH that
// is FILE itself is refused. "--" ends the options. No viewer is started.
//
// read and write run the menu's exchanges (cli_transfer.h); read saves the image as the
// window would then hold it. Both keep their exchanges in the journal (cli_record.h), and a
// write first stores a copy of the device there.
//
// `argv` is main's. The toolkit's own options (-platform offscreen ...) are passed over.
// `handled` is false when nothing else is given, or one existing file: the caller starts the
// GUI (with that file) and the return value means nothing. A subcommand, --help/-h, an unknown
// option or a name that is neither a subcommand nor a file are handled here. Otherwise the
// return value is the exit status: 0 success, 1 failure (the Russian message on standard
// error: "Ошибка чтения", "Не тот код доступа" or the file error), 2 a wrong call (usage on
// standard error).
int runCommandLine(int argc, char** argv, bool& handled);

// The same, with the arguments after the program name and the two output streams given.
int runCommandLine(const std::vector<std::string>& args, bool& handled, std::ostream& out,
                   std::ostream& err);

}  // namespace r4
