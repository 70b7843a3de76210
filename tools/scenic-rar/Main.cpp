// scenic-rar: lists, tests, extracts and creates the RAR 2.0 archives that carry the data tree,
// and puts such an archive into a copy of the saver program or takes it out again.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SafeExtract.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/RarArchive.h"
#include "media/archive/RarFormat.h"
#include "media/archive/RarWriter.h"
#include "platform/AtomicFile.h"
#include "platform/MappedFile.h"

namespace {

// Exit statuses used by every command and by main: kUsage for arguments that don't fit, kFailed
// when a step of the work failed.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Goes to stdout for an explicit help request and to stderr when no command is given.
const char* const kOverview =
    "Usage: scenic-rar COMMAND ARGUMENTS...\n"
    "Lists, tests, extracts and creates the RAR 2.0 archives that carry Morvel Scenic's data tree.\n"
    "\n"
    "Commands:\n"
    "  l ARCHIVE                       list the entries: sizes, method, CRC-32, date, name\n"
    "  t ARCHIVE                       decode and check every entry; names each one that fails\n"
    "  x ARCHIVE [NAME...] [-o DIR]    extract every entry, or the named ones, below DIR\n"
    "  a ARCHIVE DIR                   pack the folder DIR and everything below it\n"
    "  embed EXE ARCHIVE OUT           write a copy of the program EXE carrying ARCHIVE to OUT\n"
    "  extract-embedded EXE -o DIR     write the archive that the program EXE carries to DIR/Data.rar\n"
    "\n"
    "ARCHIVE may also be a program that carries an archive. \"scenic-rar COMMAND --help\" tells more\n"
    "about one command. Exit status: 0 when everything worked, 1 when something failed, 2 for\n"
    "wrong usage.\n";

// main accepts only command words listed in kHelp, so a command with a handler but no entry here
// is rejected as unknown.
struct CommandHelp {
    const char* name;
    const char* text;
};

// main scans the whole table, and the names are distinct, so the order of entries doesn't matter.
const CommandHelp kHelp[] = {
    {"l",
     "Usage: scenic-rar l ARCHIVE\n"
     "Lists every entry in archive order: unpacked size, packed size, method (store, fastest, fast,\n"
     "normal, good, best), CRC-32, date and time, flags (D folder, E encrypted, S continues a solid\n"
     "stream) and name.\n"},
    {"t",
     "Usage: scenic-rar t ARCHIVE\n"
     "Decodes every entry and checks it against its CRC-32, and checks every file header's CRC.\n"
     "Prints one line per entry that fails and exits with status 1 when any does.\n"},
    {"x",
     "Usage: scenic-rar x ARCHIVE [NAME...] [-o DIR]\n"
     "Extracts every entry, or only the named ones (a named folder brings everything below it),\n"
     "below DIR (default: the current folder), creating DIR when missing. Names are matched\n"
     "ignoring case; \"\\\" and \"/\" are the same. Entries are checked against their CRC-32 before\n"
     "they are written; an entry that fails is named and skipped. Entries whose names would lead\n"
     "outside DIR (\"..\", absolute names, drive letters) or through a symbolic link are refused.\n"
     "Existing files are replaced.\n"},
    {"a",
     "Usage: scenic-rar a ARCHIVE DIR\n"
     "Packs the folder DIR into a new RAR 2.0 archive of stored entries: one entry per folder and\n"
     "file, named from DIR's own name on with \"\\\" separators (\"Data\", \"Data\\Meshes\",\n"
     "\"Data\\Meshes\\box.EMD\"). Symbolic links are followed. An existing ARCHIVE is replaced only\n"
     "when the new one is complete. SOURCE_DATE_EPOCH, when set, caps the stored file times.\n"},
    {"embed",
     "Usage: scenic-rar embed EXE ARCHIVE OUT\n"
     "Writes a copy of the program EXE to OUT with ARCHIVE appended behind a trailer, where the\n"
     "saver finds its data. An archive that EXE already carries is replaced. ARCHIVE may itself\n"
     "be a program carrying one. OUT is made executable.\n"},
    {"extract-embedded",
     "Usage: scenic-rar extract-embedded EXE -o DIR\n"
     "Writes the archive that the program EXE carries, byte for byte, to DIR/Data.rar (the name a\n"
     "program looks for beside itself), creating DIR when missing.\n"},
};

// All diagnostics go to stderr with the tool's prefix, which keeps stdout for listings and
// summaries.
void Error(const std::string& message) { std::fprintf(stderr, "scenic-rar: %s\n", message.c_str()); }

// Bytes 0x30 to 0x35 index the six names, so 0x33 gives "normal"; any other byte is shown in hex,
// such as "0x40".
const char* MethodName(uint8_t method)
{
    static const char* const names[] = {"store", "fastest", "fast", "normal", "good", "best"};
    // Every unknown method shares this static buffer, so the text returned for it is overwritten
    // by the next call; List uses each result inside one printf.
    static char other[8];
    if (method >= 0x30 && method <= 0x35) {
        return names[method - 0x30];
    }
    std::snprintf(other, sizeof other, "0x%02x", method);
    return other;
}

// Unpacks a DOS date and time: the year is bits 25-31 counted from 1980, the month bits 21-24, the
// day bits 16-20, the hour bits 11-15 and the minute bits 5-10; the two-second field in bits 0-4
// is not shown, and a year field of 0 prints as 1980.
std::string DosTimeText(uint32_t t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", 1980 + ((t >> 25) & 0x7F), (t >> 21) & 0x0F,
                  (t >> 16) & 0x1F, (t >> 11) & 0x1F, (t >> 5) & 0x3F);
    return text;
}

// Options and operands of one command: "-o DIR" may stand anywhere after the command.
struct Arguments {
    // Positional words in the order given; for x, the first is the archive and the rest are entry
    // names.
    std::vector<std::string> operands;
    std::string output;
    // Tells an absent -o from an empty one, so commands that take no -o can refuse it; a repeated
    // -o keeps the last value.
    bool hasOutput = false;
    bool help = false;
    // Set when parsing stopped early; main checks help first, so a --help seen before the bad word
    // still prints the command's help.
    std::string problem;
};

// Starts at argv[2] because argv[1] is the command; after "--", words starting with '-' are
// operands, and a lone "-" is always an operand because options need more than one character.
Arguments ParseArguments(int argc, char** argv)
{
    Arguments args;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--help" || a == "-h")) {
            args.help = true;
        } else if (!optionsEnded && a == "-o") {
            if (i + 1 >= argc) {
                args.problem = "-o needs a folder";
                return args;
            }
            args.output = argv[++i];
            args.hasOutput = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            args.problem = "unknown option \"" + a + "\"";
            return args;
        } else {
            args.operands.push_back(a);
        }
    }
    return args;
}

// archive reads through a span over file's bytes, so file must outlive it; members are destroyed
// in reverse order, which destroys archive first.
struct LoadedArchive {
    CArchiveFile file;
    std::unique_ptr<CRarArchive> archive;
};

// Reports either failure (opening the file or parsing the archive) on stderr and returns false,
// which can leave loaded partly filled.
bool Load(const std::string& path, LoadedArchive& loaded)
{
    std::string error;
    if (!loaded.file.Open(path, error)) {
        Error(error);
        return false;
    }
    loaded.archive = std::make_unique<CRarArchive>(ByteSpan(loaded.file.Data(), loaded.file.Size()));
    if (Parsed<> opened = loaded.archive->Open(); !opened) {
        Error(path + ": " + opened.Reason());
        return false;
    }
    return true;
}

// Sums into 64-bit totals because each entry's sizes are 32-bit and their sum can go past that;
// the entries found are listed even when the walk stopped early.
int List(const std::string& path)
{
    LoadedArchive loaded;
    if (!Load(path, loaded)) {
        return kFailed;
    }
    const CRarArchive& archive = *loaded.archive;
    std::printf("Archive: %s%s\n", path.c_str(), archive.IsSolid() ? " (solid)" : "");
    std::printf("%10s %10s  %-7s  %-8s  %-16s  %-3s  %s\n", "Size", "Packed", "Method", "CRC-32", "Modified", "Flg",
                "Name");
    uint64_t total = 0;
    uint64_t packed = 0;
    for (const TRarEntry& e : archive.Entries()) {
        std::string flags;
        flags += e.IsFolder() ? 'D' : '-';
        flags += e.IsEncrypted() ? 'E' : '-';
        flags += e.ContinuesSolid() ? 'S' : '-';
        std::printf("%10u %10u  %-7s  %08x  %-16s  %-3s  %s\n", e.unpSize, e.packSize, MethodName(e.method), e.fileCrc,
                    DosTimeText(e.fileTime).c_str(), flags.c_str(), e.DisplayName().c_str());
        total += e.unpSize;
        packed += e.packSize;
    }
    std::printf("%10llu %10llu  %zu entries\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(packed), archive.Entries().size());
    // A non-empty WalkProblem means the walk through the headers stopped early, so the listing may
    // be incomplete and the command fails after printing it.
    if (!archive.WalkProblem().empty()) {
        Error(path + ": " + archive.WalkProblem());
        return kFailed;
    }
    return kOk;
}

// An entry whose header CRC fails is counted and not decoded; any other entry fails when View
// returns an error. Every entry is tried, so one run names all failures.
int Test(const std::string& path)
{
    LoadedArchive loaded;
    if (!Load(path, loaded)) {
        return kFailed;
    }
    CRarArchive& archive = *loaded.archive;
    size_t failed = 0;
    const auto& entries = archive.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TRarEntry& e = entries[i];
        if (!e.headerCrcOk) {
            std::printf("FAILED  \"%s\": header CRC mismatch\n", e.DisplayName().c_str());
            ++failed;
            continue;
        }
        // A fresh buffer for each entry, handed to View and released at the end of the iteration,
        // so decoded data does not pile up.
        TMemoryBlock storage;
        if (Parsed<ByteSpan> view = archive.View(i, storage); !view) {
            std::printf("FAILED  %s\n", view.Reason().c_str());
            ++failed;
        }
    }
    bool damaged = !archive.WalkProblem().empty();
    if (damaged) {
        std::printf("FAILED  archive structure: %s\n", archive.WalkProblem().c_str());
    }
    if (failed == 0 && !damaged) {
        std::printf("All %zu entries OK\n", entries.size());
        return kOk;
    }
    std::printf("%zu of %zu entries failed\n", failed, entries.size());
    return kFailed;
}

// True when `entryName` is `requested` or lies below it.
bool Selected(const std::string& entryName, const std::string& requested)
{
    // An exact match selects the entry, whether it is a file or a folder.
    if (CRarArchive::NamesMatch(requested, entryName)) {
        return true;
    }
    // Otherwise the first n characters must match and be followed by a separator, so "Data"
    // selects "Data\\Meshes" but not "DataX".
    size_t n = requested.size();
    return entryName.size() > n && (entryName[n] == '\\' || entryName[n] == '/') &&
           CRarArchive::NamesMatch(requested, entryName.substr(0, n));
}

// Names are normalised, matched against both the plain and the Unicode entry name, and unmatched
// names are reported. The target is opened only after that, and the chosen entries are written in
// archive order. Any failure sets kFailed, but the remaining entries are still tried.
int Extract(const std::string& path, std::vector<std::string> names, const std::string& folder)
{
    LoadedArchive loaded;
    if (!Load(path, loaded)) {
        return kFailed;
    }
    CRarArchive& archive = *loaded.archive;
    const auto& entries = archive.Entries();
    int status = kOk;
    for (std::string& name : names) {
        // "Data\\" then selects like "Data"; the size check keeps a lone separator from being
        // emptied.
        while (name.size() > 1 && (name.back() == '\\' || name.back() == '/')) {
            name.pop_back();
        }
    }
    // With no names, every entry starts out chosen; otherwise none does until a name selects it.
    std::vector<bool> chosen(entries.size(), names.empty());
    for (const std::string& name : names) {
        bool any = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (Selected(entries[i].name, name) ||
                (!entries[i].unicodeName.empty() && Selected(entries[i].unicodeName, name))) {
                chosen[i] = true;
                any = true;
            }
        }
        // A name that matches nothing fails the run but doesn't stop the other names from being
        // extracted.
        if (!any) {
            Error(path + ": no entry \"" + name + "\"");
            status = kFailed;
        }
    }

    CExtractTarget target;
    std::string error;
    if (!target.Open(folder, error)) {
        Error(error);
        return kFailed;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    size_t written = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!chosen[i]) {
            continue;
        }
        const TRarEntry& e = entries[i];
        std::vector<std::string> parts;
        std::string reason;
        // The display name is what gets split, so an entry that could escape the target is refused
        // and skipped.
        if (!SplitEntryName(e.DisplayName(), parts, reason)) {
            Error("\"" + e.DisplayName() + "\" refused: " + reason);
            status = kFailed;
            continue;
        }
        bool ok;
        if (e.IsFolder()) {
            ok = target.MakeFolder(parts, error);
        } else {
            TMemoryBlock storage;
            Parsed<ByteSpan> view = archive.View(i, storage);
            if (!view) {
                Error(view.Reason());
                status = kFailed;
                continue;
            }
            // 0666 is the default for other hosts. A Unix entry with owner read or write set keeps
            // its stored permission bits, so attributes 0100755 give 0755 and 0444 stays 0444;
            // 0044 has neither owner bit and falls back to 0666.
            unsigned mode = 0666;
            if (e.hostOS == rar::kHostUnix && (e.attributes & 0600) != 0) {
                mode = e.attributes & 0777;
            }
            // WriteFile treats a time of 0 as keeping the current time.
            ok = target.WriteFile(parts, *view, mode, CRarWriter::FromDosTime(e.fileTime), error);
        }
        if (!ok) {
            Error("\"" + e.DisplayName() + "\": " + error);
            status = kFailed;
            continue;
        }
        // Counts folders as well as files.
        ++written;
    }
    // Printed even when some entries failed; the return status tells whether all succeeded.
    std::printf("%zu entries extracted to %s\n", written, folder.c_str());
    return status;
}

// Warnings are printed even when writing failed; the new archive is then loaded again to count its
// entries, and a failed load fails the command although the file exists.
int Add(const std::string& archivePath, const std::string& folder)
{
    std::string error;
    std::vector<std::string> warnings;
    bool ok = WriteFolderArchive(folder, archivePath, error, &warnings);
    for (const std::string& warning : warnings) {
        Error("warning: " + warning);
    }
    if (!ok) {
        Error(error);
        return kFailed;
    }
    LoadedArchive written;
    if (!Load(archivePath, written)) {
        return kFailed;
    }
    const CRarArchive& archive = *written.archive;
    std::printf("%s: %zu entries\n", archivePath.c_str(), archive.Entries().size());
    return kOk;
}

// The archive is loaded before anything is written, so an input that doesn't parse never reaches
// OUT.
int Embed(const std::string& program, const std::string& archivePath, const std::string& output)
{
    LoadedArchive loaded;
    if (!Load(archivePath, loaded)) {
        return kFailed;
    }
    std::string error;
    if (!EmbedArchive(program, {loaded.file.Data(), loaded.file.Size()}, output, error)) {
        Error(error);
        return kFailed;
    }
    std::printf("%s: %s with %zu archive entries\n", output.c_str(), program.c_str(), loaded.archive->Entries().size());
    return kOk;
}

// Finds the offset and size of the carried archive inside the program's bytes and writes exactly
// that range to DIR/Data.rar.
int ExtractEmbedded(const std::string& program, const std::string& folder)
{
    platform::MappedFile file;
    std::string error;
    if (!file.Open(program, error)) {
        Error(error);
        return kFailed;
    }
    Parsed<TEmbeddedArchive> found = FindEmbeddedArchive({file.Data(), file.Size()});
    if (!found) {
        Error("\"" + program + "\" carries no archive: " + found.Reason());
        return kFailed;
    }
    std::error_code ec;
    // Errors here are ignored; a folder that still cannot be used shows up as a write error below.
    std::filesystem::create_directories(folder, ec);
    std::string target = folder + "/Data.rar";
    if (!platform::WriteFileAtomically(target, {{file.Data() + found->offset, size_t(found->size)}}, 0666, error)) {
        Error(error);
        return kFailed;
    }
    std::printf("%s: %llu bytes\n", target.c_str(), static_cast<unsigned long long>(found->size));
    return kOk;
}

int Usage(const std::string& problem)
{
    Error(problem);
    std::fputs("Run \"scenic-rar --help\" for the commands.\n", stderr);
    return kUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    // With no command, the overview goes to stderr with usage status; an explicit help request
    // goes to stdout with status 0.
    if (argc < 2) {
        std::fputs(kOverview, stderr);
        return kUsage;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kOverview, stdout);
        return kOk;
    }
    // The help entry found here both validates the command and supplies the text printed when its
    // arguments are wrong.
    const CommandHelp* help = nullptr;
    for (const CommandHelp& h : kHelp) {
        if (command == h.name) {
            help = &h;
        }
    }
    if (!help) {
        return Usage("unknown command \"" + command + "\"");
    }
    // --help anywhere after the command prints that command's help, whatever the other words are,
    // unless parsing stopped at a bad word first.
    Arguments args = ParseArguments(argc, argv);
    if (args.help) {
        std::fputs(help->text, stdout);
        return kOk;
    }
    if (!args.problem.empty()) {
        return Usage(args.problem);
    }
    const auto& ops = args.operands;
    // True when exactly count operands were given and -o was used only where output allows it; "l
    // a.rar -o out" fails because l takes no -o.
    auto expect = [&](size_t count, bool output) { return ops.size() == count && (output || !args.hasOutput); };
    if (command == "l" && expect(1, false)) {
        return List(ops[0]);
    }
    if (command == "t" && expect(1, false)) {
        return Test(ops[0]);
    }
    // x takes any number of names after the archive, and without -o it extracts into the current
    // folder.
    if (command == "x" && !ops.empty()) {
        return Extract(ops[0], std::vector<std::string>(ops.begin() + 1, ops.end()),
                       args.hasOutput ? args.output : ".");
    }
    if (command == "a" && expect(2, false)) {
        return Add(ops[0], ops[1]);
    }
    if (command == "embed" && expect(3, false)) {
        return Embed(ops[0], ops[1], ops[2]);
    }
    // extract-embedded needs -o, unlike the other commands that take a fixed number of operands.
    if (command == "extract-embedded" && expect(1, true) && args.hasOutput) {
        return ExtractEmbedded(ops[0], args.output);
    }
    // Reached by a known command with the wrong number of operands or a -o it doesn't take.
    std::fputs(help->text, stderr);
    return kUsage;
}
