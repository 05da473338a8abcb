/*
 * Runs KDIST_main in-process on small manifests and checks either the distribution it writes or
 * the exit code and message with which it refuses. A typical test makes a TEMP_DIR, writes the
 * sources and m.txt by relative name, calls kdist(), then decodes DISKLIST.LST and compares the
 * stored files with their sources. Two tests also hand the result to the installer's own list
 * reader and label check. Error messages gather in the record behind SCRIPT(), which outlives a
 * single run, so a test that expects several failures clears it between comparisons or compares
 * them as one ordered list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/mm.h"
#include "common/wide.h"
#include "inst/ifl.h"
#include "inst/inst.h"
#include "kdist/kdist.h"
#include "support/script.h"
#include "zip/zip_util.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// Puts the program name and --quiet ahead of the test's own arguments, so a case lists just what
// it is about. The vector holds bare pointers: the strings behind them must live until the call
// returns, which a temporary's c_str() does when it is written inside the call itself.
int kdist(std::vector<const char*> args) {
    args.insert(args.begin(), {"kdist", "--quiet"});
    return KDIST_main((int)args.size(), args.data());
}

// Bytes that zlib cannot make smaller, so packed sizes stay close to the originals.
std::string noise(size_t n, uint32_t seed) {
    // A linear congruential generator; each byte is taken from bits 16 to 23 of the state, because
    // the low bits of such a generator repeat after short periods and would pack well. The same
    // seed gives the same bytes on each run, so diskette layouts are reproducible.
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = (char)(seed >> 16);
    }
    return s;
}

// A file named in CP1250, as the programs name files.
std::string read_cp1250(const std::string& name) {
    std::string data;
    FILE* f = FILE_sys_open(name.c_str(), "rb");
    // A failed open is recorded as a test failure and gives an empty string, so the caller's
    // comparison goes on without touching a null FILE.
    EXPECT_NE(nullptr, f) << name;
    if (!f) return data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    fclose(f);
    return data;
}

// The manifest is UTF-8; the test's literals are CP1250.
void write_manifest(const std::string& cp1250) {
    // Converting here lets the expected names and messages be compared with the program's CP1250
    // strings directly. Text that CP1250 cannot express has to bypass this helper and go through
    // write_file as raw bytes.
    write_file("m.txt", WIDE_to_utf8(cp1250.c_str()));
}

// Makes the parent directories first, since a source such as src/vxl5.bin is written into a
// directory that the fresh TEMP_DIR does not have yet.
void write_source(const std::string& name, const std::string& data) {
    fs::create_directories(fs::path(name).parent_path());
    write_file(name.c_str(), data);
}

// DISKLIST.LST after decoding: the header and the entries in file order, which the tests compare
// by index with the order of the manifest.
struct LIST {
    DISKLIST_HEADER header;
    std::vector<DISKLIST_ENTRY> entries;
};

// Decodes the list through the DISKLIST functions and checks that the file is exactly one header
// plus header.count entries long. The checks are EXPECT and not ASSERT because a googletest ASSERT
// can be used only in a function that returns void.
LIST read_list(const std::string& path) {
    std::string data = read_file(path.c_str());
    LIST list = {};
    EXPECT_GE(data.size(), (size_t)DISKLIST_HEADER_SIZE);
    if (data.size() < DISKLIST_HEADER_SIZE) return list;
    DISKLIST_decode_header((const unsigned char*)data.data(), list.header);
    EXPECT_EQ(DISKLIST_HEADER_SIZE + DISKLIST_ENTRY_SIZE * (size_t)list.header.count, data.size());
    // The bound comes from the real file size and not from header.count, so a wrong count fails
    // the check above but cannot make the decoder read past the data.
    for (size_t at = DISKLIST_HEADER_SIZE; at + DISKLIST_ENTRY_SIZE <= data.size(); at += DISKLIST_ENTRY_SIZE) {
        DISKLIST_ENTRY e;
        DISKLIST_decode_entry((const unsigned char*)data.data() + at, e);
        list.entries.push_back(e);
    }
    return list;
}

// Unpacks one stored file in memory. The buffer that comes back through out is the caller's to
// release, so it is copied into the string first and then given to MM_free; when out stays null
// the result is built from an empty literal.
std::string unpacked(const std::string& path) {
    C_ZIP zip;
    char* out = nullptr;
    int32_t n = 0;
    EXPECT_EQ(1, zip.decompress_file_to_memory(path.c_str(), out, n)) << path;
    std::string s(out ? out : "", (size_t)n);
    if (out) MM_free(out, "test", __LINE__);
    return s;
}

// The installer's own reader and label check on a built distribution.
void check_with_installer(const std::string& list_dir, const std::string& source, int16_t disk, int count) {
    fs::path back = fs::current_path();
    INST_PARAMS* p = nullptr;
    ASSERT_EQ(1, IFL_create(&p));
    // IFL_open gets no path, so the list's directory is made current for the reading. It is
    // restored before the label check, because source is relative to the directory the test
    // started in.
    fs::current_path(list_dir);
    EXPECT_EQ(1, IFL_open(p));
    int n = 0;
    while (IFL_next(p))
        n++;
    EXPECT_EQ(count, n);
    // Asked after the loop has run through the list, so the answer covers all the entries that
    // were read, and before IFL_close ends the reading.
    EXPECT_EQ(0, IFL_list_unusable(p));
    IFL_close(p);
    fs::current_path(back);
    strcpy(p->source, source.c_str());
    // INST_check_disk_label takes no arguments and works from the global INST_state. Both fields
    // are put back afterwards, and params is cleared before IFL_destroy frees the block, so no
    // later test meets a dangling pointer or a leftover diskette number.
    INST_state.params = p;
    INST_state.disk = disk;
    EXPECT_EQ(1, INST_check_disk_label()) << source;
    INST_state.params = nullptr;
    INST_state.disk = 0;
    IFL_destroy(&p);
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));
}

} // namespace

TEST(Kdist, Help) {
    testing::internal::CaptureStdout();
    // Calls KDIST_main directly, since the kdist() helper would add --quiet. The help comes out in
    // UTF-8, so the CP1250 literal is converted before the search.
    const char* args[] = {"kdist", "--help"};
    EXPECT_EQ(0, KDIST_main(2, args));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find(WIDE_to_utf8("jméno|adresář|zdroj|popis"))) << out;
    EXPECT_NE(std::string::npos, out.find("--capacity")) << out;
}

TEST(Kdist, PlainDirectory) {
    TEMP_DIR dir;
    std::string vxl = noise(5000, 1), lib = std::string(3000, 'L'), text = "Čtěte mě\r\n";
    write_source("src/vxl5.bin", vxl);
    write_source("src/lib.bin", lib);
    write_source("src/readme.txt", text);
    // The lines differ on purpose: a comment, a CRLF ending, an empty line, blanks around the
    // fields, a bar inside the description and a missing description. The fourth field takes the
    // rest of its line, so "Knihovna součástek | s rourou " keeps the inner bar and loses the
    // outer blanks.
    write_manifest("# Korvan 5\n"
                   "VXL5.EXE|EXE|src/vxl5.bin|Hlavní program\r\n"
                   "\n"
                   "  KNIHOVNA.LIB | LIB | src/lib.bin | Knihovna součástek | s rourou \n"
                   "ČTĚTE.TXT|.|src/readme.txt\n");
    // The two blanks inside the user name must reach both the header and the label unchanged. The
    // same readme.txt serves as a listed file and as the --readme text, which is copied under the
    // fixed name README.TXT.
    EXPECT_EQ(0, kdist({"--user", "Firma  ABC s.r.o.", "--set", "7", "--readme", "src/readme.txt", "--out", "dist",
                        "m.txt"}));

    LIST list = read_list("dist/DISKLIST.LST");
    EXPECT_STREQ("Firma  ABC s.r.o.", list.header.user);
    EXPECT_EQ(3, list.header.count);
    EXPECT_EQ(7, list.header.set);
    EXPECT_EQ(0, list.header.packed);
    EXPECT_EQ(0, list.header.reserved_0);
    EXPECT_EQ(0, list.header.reserved_84);
    ASSERT_EQ(3u, list.entries.size());
    // What each entry should hold, in manifest order. data is a reference to the test's local
    // strings, so nothing is copied and the array must not outlive them.
    struct WANT {
        const char* name;
        const char* dir;
        const char* description;
        const std::string& data;
    } want[] = {{"VXL5.EXE", "EXE", "Hlavní program", vxl},
                {"KNIHOVNA.LIB", "LIB", "Knihovna součástek | s rourou", lib},
                {"ČTĚTE.TXT", ".", "", text}};
    for (size_t i = 0; i < 3; i++) {
        const DISKLIST_ENTRY& e = list.entries[i];
        EXPECT_STREQ(want[i].name, e.name);
        EXPECT_STREQ(want[i].name, e.stored);
        EXPECT_STREQ(want[i].dir, e.dir);
        EXPECT_STREQ(want[i].description, e.description);
        EXPECT_EQ(want[i].data.size(), e.size);
        EXPECT_EQ(0, e.disk);
        // The stored name is CP1250, and ČTĚTE.TXT is not plain ASCII, so the file is opened with
        // the program's own FILE_sys_open and a backslash path instead of read_file.
        EXPECT_EQ(want[i].data, read_cp1250("dist\\" + std::string(e.stored)));
    }
    // The label counts diskettes from 1 while the entries above count them from 0: disk 0 belongs
    // to DISK: 1 and to the letter A.
    EXPECT_EQ("DISK: 1\r\nDISK_SET: 7\r\nUSER: Firma  ABC s.r.o.\r\n", read_file("dist/A.VXL"));
    EXPECT_EQ(text, read_file("dist/README.TXT"));
    EXPECT_EQ(0, SCRIPT().count(WE_BOX_ERROR));

    check_with_installer("dist", "dist\\", 0, 3);
}

TEST(Kdist, PackedDiskettesWithinCapacity) {
    TEMP_DIR dir;
    std::map<std::string, std::string> sources;
    std::string manifest;
    // These add up to 9900 bytes that hardly shrink. At 3000 bytes a diskette 9900 / 3000 is 3.3,
    // so at least four diskettes are needed, which is the lower bound checked below.
    const size_t sizes[] = {1000, 1800, 700, 2500, 400, 900, 2600};
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
        std::string name = "F" + std::to_string(i) + ".DAT";
        // A seed for each file, 10 to 16, keeps the contents different, so two files stored under
        // each other's names would be noticed.
        sources[name] = noise(sizes[i], (uint32_t)i + 10);
        write_source("in/" + name, sources[name]);
        manifest += name + "|" + (i % 2 ? "LIB" : ".") + "|in/" + name + "|Soubor " + std::to_string(i) + "\n";
    }
    // A file that packs well.
    sources["BIG.TXT"] = std::string(100000, 'a');
    // At 100000 bytes this is far over the 3000-byte capacity, so the run can succeed only if the
    // packed size decides whether a file fits.
    write_source("in/BIG.TXT", sources["BIG.TXT"]);
    manifest += "BIG.TXT|DOC|in/BIG.TXT|Dlouhý text\n";
    write_manifest(manifest);
    write_source("in/README.TXT", "Návod\r\n");
    const uint32_t capacity = 3000;
    EXPECT_EQ(0, kdist({"--packed", "--capacity", "3000", "--user", "Škola", "--set", "-3", "--readme", "in/README.TXT",
                        "--out", "out/dist", "m.txt"}));
    // An ASSERT, because the rest is pointless without a distribution. The message is evaluated
    // only on failure, when the count is not zero and texts has a first element.
    ASSERT_EQ(0, SCRIPT().count(WE_BOX_ERROR)) << SCRIPT().texts(WE_BOX_ERROR)[0];

    LIST list = read_list("out/dist/DISK1/DISKLIST.LST");
    EXPECT_EQ(1, list.header.packed);
    EXPECT_EQ(-3, list.header.set);
    ASSERT_EQ(sources.size(), list.entries.size());
    int16_t last_disk = 0;
    for (const DISKLIST_ENTRY& e : list.entries) {
        std::string name = e.name;
        // Packing replaces the last character of the name, so F0.DAT is stored as F0.DA_. The
        // entry's size remains that of the unpacked source, while the stored file has its own size
        // on the diskette.
        EXPECT_EQ(name.substr(0, name.size() - 1) + "_", e.stored);
        // Entries must follow the order of the diskettes, so that the installer asks for each one
        // once. It also leaves the highest number in last_disk, from which the count of diskettes
        // is taken.
        EXPECT_GE(e.disk, last_disk);
        last_disk = e.disk;
        EXPECT_EQ(sources[name].size(), e.size);
        std::string stored = "out/dist/DISK" + std::to_string(e.disk + 1) + "/" + e.stored;
        EXPECT_EQ(sources[name], unpacked(stored)) << stored;
    }
    int disks = last_disk + 1;
    EXPECT_GE(disks, 4);
    size_t entries_seen = 0;
    for (int d = 0; d < disks; d++) {
        std::string disk_dir = "out/dist/DISK" + std::to_string(d + 1);
        std::string label = std::string(1, (char)('A' + d)) + ".VXL";
        EXPECT_EQ("DISK: " + std::to_string(d + 1) + "\r\nDISK_SET: -3\r\nUSER: Škola\r\n",
                  read_file((disk_dir + "/" + label).c_str()));
        // Adds up what is really in the directory, so the label counts against the capacity too,
        // and on the first diskette also the list and README.TXT.
        uint64_t used = 0;
        for (const fs::directory_entry& f : fs::directory_iterator(disk_dir)) {
            used += f.file_size();
            std::string file = f.path().filename().string();
            // Lists what may be on a diskette: its own label, packed files and, on the first one,
            // the list and the readme. Anything else, such as a leftover temporary file, fails
            // here.
            EXPECT_TRUE(file == label || file.back() == '_' ||
                        (d == 0 && (file == "DISKLIST.LST" || file == "README.TXT")))
                << disk_dir << "/" << file;
            if (file.back() == '_') entries_seen++;
        }
        EXPECT_LE(used, capacity) << disk_dir;
    }
    // Together with the unpacking above, which found each listed file on its diskette, this shows
    // that no packed file is stored twice or left unlisted. The next check does the same for a
    // surplus directory.
    EXPECT_EQ(sources.size(), entries_seen);
    EXPECT_FALSE(fs::exists("out/dist/DISK" + std::to_string(disks + 1)));
    EXPECT_EQ("Návod\r\n", read_file("out/dist/DISK1/README.TXT"));

    // The list comes from DISK1 but the label from DISK2, as when the installer has asked for the
    // second diskette; index 1 has to match its "DISK: 2".
    check_with_installer("out/dist/DISK1", "out\\dist\\DISK2\\", 1, (int)sources.size());
}

TEST(Kdist, StoredNames) {
    // A stored name must differ, ignoring case, from the other stored names, from the listed names
    // and directories, and from the label A.VXL; ~1, ~2 and so on make it so. X.TXT would become
    // X.TX_, which is itself listed, and X~1.TX_ is already taken by that file, so it gets
    // X~2.TX_. B.TXT avoids B.TX_ because that is a directory. README has no extension and gets
    // "._", but a name of 16 characters has no room for it and loses its last letter instead.
    struct CASE {
        const char* mode;
        const char* lines;
        std::vector<std::string> stored;
    } cases[] = {
        {"--packed",
         "VXL5.EXE|EXE|s\nREADME|.|s\nA.EX_|.|s\nX|.|s\nABCDEFGHIJKL.TXT|.|s\nABCDEFGHIJKLMNOP|.|s\n"
         "DATA.TXT|LIB|s\nDATA.TXT|DOC|s\nX.TX_|.|s\nX.TXT|.|s\nČÁST.DAT|.|s\nčást.da_|LIB|s\n"
         "B.TXT|.|s\nC|B.TX_|s\n",
         {"VXL5.EX_", "README._", "A~1.EX_", "X._", "ABCDEFGHIJKL.TX_", "ABCDEFGHIJKLMNO_", "DATA.TX_", "DATA~1.TX_",
          "X~1.TX_", "X~2.TX_", "ČÁST~1.DA_", "část~2.da_", "B~1.TX_", "C._"}},
        {"--plain", "DATA.TXT|LIB|s\ndata.txt|DOC|s\nA.VXL|.|s\nX|.|s\n", {"DATA.TXT", "data~1.txt", "A~1.VXL", "X"}},
    };
    for (const CASE& c : cases) {
        TEMP_DIR dir;
        write_file("s", "data");
        write_manifest(c.lines);
        ASSERT_EQ(0, kdist({c.mode, "--out", "d", "m.txt"})) << c.mode;
        // Without --capacity the list lies in the output directory itself, with no DISK1 below it,
        // for packed files as well.
        LIST list = read_list("d/DISKLIST.LST");
        std::vector<std::string> stored;
        for (const DISKLIST_ENTRY& e : list.entries)
            stored.push_back(e.stored);
        EXPECT_EQ(c.stored, stored) << c.mode;
    }
}

// A manifest of comments and blank lines is valid and gives a list of zero entries. It also shows
// the defaults: set 1, an empty user and no README.TXT.
TEST(Kdist, EmptyList) {
    TEMP_DIR dir;
    write_manifest("# nothing yet\n\n");
    EXPECT_EQ(0, kdist({"--out", "d", "m.txt"}));
    LIST list = read_list("d/DISKLIST.LST");
    EXPECT_EQ(0, list.header.count);
    EXPECT_EQ("DISK: 1\r\nDISK_SET: 1\r\nUSER: \r\n", read_file("d/A.VXL"));
    EXPECT_FALSE(fs::exists("d/README.TXT"));
    // A separator at the end names the same directory.
    EXPECT_EQ(0, kdist({"--out", "e\\f\\", "m.txt"}));
    EXPECT_EQ(0, read_list("e/f/DISKLIST.LST").header.count);
}

// Bad input is refused with its message, and nothing is written.
TEST(Kdist, Refusals) {
    // args are added to a valid command line, so a row spoils either the manifest or the options.
    // Code 1 means that the input was refused, 2 that the command line itself is wrong. message
    // needs to be just a part of the reported text. Limits are met by one: ABCDEFGHIJKLM.TXT has
    // 17 characters against 16, and the description 81 against 80. The file of 1000 bytes does not
    // fit in 1000, since the diskette must hold its label too.
    struct CASE {
        std::string manifest;
        std::vector<const char*> args;
        int code;
        const char* message;
    } cases[] = {
        {"ABCDEFGHIJKLM.TXT|.|s\n", {}, 1, "Řádek 1 seznamu: jméno ABCDEFGHIJKLM.TXT je delší než 16 znaků"},
        {"A|.|s\n..\\..\\evil.dll|.|s\n", {}, 1, "Řádek 2 seznamu: nepřípustné jméno souboru \"..\\..\\evil.dll\""},
        {"a/b|.|s\n", {}, 1, "nepřípustné jméno souboru \"a/b\""},
        {"C:|.|s\n", {}, 1, "nepřípustné jméno souboru \"C:\""},
        {"CON|.|s\n", {}, 1, "nepřípustné jméno souboru \"CON\""},
        {"nul.txt|.|s\n", {}, 1, "nepřípustné jméno souboru \"nul.txt\""},
        {"LPT9|.|s\n", {}, 1, "nepřípustné jméno souboru \"LPT9\""},
        {"A|a\\b|s\n", {}, 1, "nepřípustný adresář \"a\\b\""},
        {"A|..|s\n", {}, 1, "nepřípustný adresář \"..\""},
        {"A||s\n", {}, 1, "nepřípustný adresář \"\""},
        {"A|ABCDEFGHIJKLMNOPQ|s\n", {}, 1, "adresář ABCDEFGHIJKLMNOPQ je delší než 16 znaků"},
        {"A|.|missing.bin\n", {}, 1, "Řádek 1 seznamu: zdrojový soubor missing.bin nenalezen"},
        {"A|.|sub\n", {}, 1, "zdrojový soubor sub je adresář"},
        {"A|.|\n", {}, 1, "chybí zdrojový soubor"},
        {"A|LIB|s\na|lib|s\n", {}, 1, "Řádek 2 seznamu: soubor lib\\a je v seznamu podruhé"},
        {"inst.lst|.|s\n", {}, 1, "jméno inst.lst patří instalačnímu programu"},
        // Names an older installer's temporary files, its own files or its directories would meet.
        {"Uninst.Lst|EXE|s\n", {}, 1, "jméno Uninst.Lst patří instalačnímu programu"},
        {"README.TXT|LIB|s\n", {}, 1, "jméno README.TXT patří instalačnímu programu"},
        {"A|.|s\nDISKLIST.LST|DOC|s\n", {}, 1, "Řádek 2 seznamu: jméno DISKLIST.LST patří"},
        {"navrhy|LIB|s\n", {}, 1, "jméno navrhy patří instalačnímu programu"},
        {"A|Inst.Lst|s\n", {}, 1, "adresář Inst.Lst má jméno souboru instalačního programu"},
        {"A|LIB|s\nB|.|s\na|.|s\n",
         {},
         1,
         "Řádek 1 seznamu: soubor LIB\\A má stejné jméno jako soubor v cílovém adresáři (řádek 3)"},
        {"ŽÁBA.TXT|.|s\nžába.txt|DOC|s\n", {}, 1, "Řádek 2 seznamu: soubor DOC\\žába.txt má stejné jméno"},
        {"DOC|.|s\nA|DOC|s\n", {}, 1, "Řádek 1 seznamu: soubor DOC má jméno podadresáře cíle"},
        {"A|LIB|s\nlib|DOC|s\n", {}, 1, "Řádek 2 seznamu: soubor lib má jméno podadresáře cíle"},
        {"exe|.|s\n", {}, 1, "soubor exe má jméno podadresáře cíle"},
        // Names Windows makes one.
        {"a.txt|.|s\na.txt.|.|s\n", {}, 1, "Řádek 2 seznamu: jméno \"a.txt.\" končí tečkou nebo mezerou"},
        {"a.txt. .|.|s\n", {}, 1, "jméno \"a.txt. .\" končí tečkou"},
        {"A|LIB.|s\n", {}, 1, "jméno \"LIB.\" končí tečkou"},
        {"Čára.txt|LIB|s\nčÁRA.TXT|lib|s\n", {}, 1, "Řádek 2 seznamu: soubor lib\\čÁRA.TXT je v seznamu podruhé"},
        {"A|.|s|" + std::string(81, 'p') + "\n", {}, 1, "popis je delší než 80 znaků"},
        {"A|.\n", {}, 1, "Řádek 1 seznamu: očekává se jméno|adresář|zdroj|popis"},
        {"A|.|big\n", {"--capacity", "1000"}, 1, "Soubor big (1000 B) se nevejde na disketu (1000 B)"},
        {"A|.|s\n", {"--capacity", "100"}, 1, "se nevejdou na disketu (100 B)"},
        {"A|.|s\n", {"--user", "Firma\tABC"}, 1, "nesmí obsahovat tabulátor"},
        {"A|.|s\n", {"--user", " Firma"}, 1, "nesmí začínat ani končit mezerou"},
        {"A|.|s\n", {"--readme", "nic.txt"}, 1, "README nic.txt nenalezen"},
        {"A|.|s\n", {"--readme", "sub"}, 1, "README sub je adresář"},
        {"A|.|s\n", {"--bogus"}, 2, "Neznámý přepínač --bogus"},
        {"A|.|s\n", {"--set", "40000"}, 2, "Nesprávné číslo série 40000"},
        {"A|.|s\n", {"--capacity", "1.44M"}, 2, "Nesprávná kapacita diskety 1.44M"},
        {"A|.|s\n", {"--user"}, 2, "Přepínač --user potřebuje hodnotu"},
        {"A|.|s\n", {"m.txt"}, 2, "Je třeba zadat jeden seznam souborů"},
    };
    for (const CASE& c : cases) {
        TEMP_DIR dir;
        write_file("s", "data");
        write_file("big", std::string(1000, 'b'));
        // The s, big and sub made here are the sources the rows name: a good file, one of 1000
        // bytes and a directory where a file is expected.
        fs::create_directory("sub");
        write_manifest(c.manifest);
        // The row's arguments go last, which some rows depend on: a final --user has no value
        // after it, and a second m.txt makes two manifests.
        std::vector<const char*> args = {"--out", "d", "m.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(c.code, kdist(args)) << c.message;
        std::vector<std::string> texts = SCRIPT().texts(WE_BOX_ERROR);
        // Exactly one message: the run stops at the first error. It is an ASSERT because texts[0]
        // is read next.
        ASSERT_EQ(1u, texts.size()) << c.message;
        EXPECT_NE(std::string::npos, texts[0].find(c.message)) << texts[0];
        EXPECT_FALSE(fs::exists("d")) << c.message;
        SCRIPT().clear();
    }
    {
        // A character that code page 1250 lacks (U+65E5).
        TEMP_DIR dir;
        write_file("s", "data");
        // Written as raw UTF-8, because write_manifest starts from CP1250 and could not produce
        // this character.
        write_file("m.txt", "A|.|s|\xE6\x97\xA5\n");
        EXPECT_EQ(1, kdist({"--out", "d", "m.txt"}));
        EXPECT_EQ((std::vector<std::string>{"Řádek 1 seznamu obsahuje znak, který kódová stránka 1250 nemá"}),
                  SCRIPT().texts(WE_BOX_ERROR));
        SCRIPT().clear();
    }
    {
        TEMP_DIR dir;
        write_file("s", "data");
        write_manifest("A|.|s\n");
        EXPECT_EQ(1, kdist({"--user", std::string(75, 'u').c_str(), "--out", "d", "m.txt"}));
        EXPECT_EQ((std::vector<std::string>{"Označení uživatele je delší než 74 znaků"}), SCRIPT().texts(WE_BOX_ERROR));
        SCRIPT().clear();
        // The longest user name accepted, one character shorter than the refused one. This run
        // also fills d, which the next call needs to be refused as not empty; the three refusals
        // are then compared as one list in order of the calls.
        EXPECT_EQ(0, kdist({"--user", std::string(74, 'u').c_str(), "--out", "d", "m.txt"}));
        // The output directory must be new or empty, and a directory.
        EXPECT_EQ(1, kdist({"--out", "d", "m.txt"}));
        EXPECT_EQ(1, kdist({"--out", "m.txt", "m.txt"}));
        EXPECT_EQ(1, kdist({"--out", "m.txt/d", "m.txt"}));
        EXPECT_EQ(
            (std::vector<std::string>{"Výstupní adresář d není prázdný", "Výstupní cesta m.txt je soubor, ne adresář",
                                      "Výstupní cesta m.txt/d vede přes soubor m.txt"}),
            SCRIPT().texts(WE_BOX_ERROR));
    }
}

// Only regular files are read: a device would never end and a pipe may never deliver.
TEST(Kdist, OnlyRegularFiles) {
#ifdef _WIN32
    // A named pipe whose server never writes: one instance for each of the three opens.
    std::vector<HANDLE> instances;
    for (int i = 0; i < 3; i++)
        instances.push_back(CreateNamedPipeW(L"\\\\.\\pipe\\kdist-test", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                             PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr));
    for (HANDLE h : instances)
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The first is the null device, the second the pipe created above.
    std::vector<std::string> specials = {"NUL", "\\\\.\\pipe\\kdist-test"};
#else
    std::vector<std::string> specials = {"/dev/zero", "/dev/null", "pipe"};
#endif
    // Each special file is tried in the three places where a path is read: as a source, as the
    // readme and as the manifest. The refusal has to come before any read, or the test would hang
    // on the pipe instead of failing.
    for (const std::string& special : specials) {
        TEMP_DIR dir;
#ifndef _WIN32
        ASSERT_EQ(0, mkfifo("pipe", 0600));
#endif
        write_file("s", "data");
        write_manifest("A|.|" + special + "\n");
        EXPECT_EQ(1, kdist({"--out", "d", "m.txt"}));
        // A good manifest again, so that the readme is the one thing wrong in the next run.
        write_manifest("A|.|s\n");
        EXPECT_EQ(1, kdist({"--packed", "--readme", special.c_str(), "--out", "d", "m.txt"}));
        EXPECT_EQ(1, kdist({"--out", "d", special.c_str()}));
        EXPECT_EQ((std::vector<std::string>{"Řádek 1 seznamu: zdrojový soubor " + special +
                                                " není obyčejný soubor (zařízení nebo roura)",
                                            "README " + special + " není obyčejný soubor (zařízení nebo roura)",
                                            "Seznam " + special + " není obyčejný soubor (zařízení nebo roura)"}),
                  SCRIPT().texts(WE_BOX_ERROR));
        EXPECT_FALSE(fs::exists("d"));
        SCRIPT().clear();
    }
#ifdef _WIN32
    // Closed after the loop, because the pipe's name exists only while an instance of it is open.
    for (HANDLE h : instances)
        CloseHandle(h);
#endif
}

// Sizes are 64-bit all the way; one the list's 32-bit field cannot hold is refused before
// anything is written (a sparse file, so the test costs no disk).
TEST(Kdist, SizeBeyondTheList) {
    TEMP_DIR dir;
    // 4294967396 bytes. Cut to 32 bits this would be 100, a believable small size, so a lost high
    // half would go unnoticed without the check on the message.
    const uint64_t big = (uint64_t(1) << 32) + 100;
    write_file("big", "");
    fs::resize_file("big", big);
    ASSERT_EQ(big, fs::file_size("big"));
    write_manifest("A|.|big\n");
    for (const char* mode : {"--plain", "--packed"}) {
        EXPECT_EQ(1, kdist({mode, "--out", "d", "m.txt"}));
        EXPECT_EQ(
            (std::vector<std::string>{"Řádek 1 seznamu: zdrojový soubor big má 4294967396 B, seznam pojme velikost "
                                      "nejvýše 4294967295 B"}),
            SCRIPT().texts(WE_BOX_ERROR))
            << mode;
        EXPECT_FALSE(fs::exists("d"));
        SCRIPT().clear();
    }
    // The manifest still names big, yet the one message is about the readme: it is checked before
    // the listed sources, against the same limit.
    EXPECT_EQ(1, kdist({"--readme", "big", "--out", "d", "m.txt"}));
    EXPECT_EQ((std::vector<std::string>{"README big má 4294967396 B, seznam pojme velikost nejvýše 4294967295 B"}),
              SCRIPT().texts(WE_BOX_ERROR));
}

#ifndef _WIN32
// A run that fails while writing takes away what it wrote and only that, so that the next
// run can use the same --out. The source is a regular file whose content is not its size.
TEST(Kdist, FailedRunLeavesNothing) {
    TEMP_DIR dir;
    write_file("s", "data");
    // Two kinds of output directory: keep/new/deep/d, whose parents the run must create and take
    // away again, and keep/empty, which was there before and must stay. old.txt stands for a
    // neighbour that must not be touched.
    fs::create_directories("keep/empty");
    write_file("keep/old.txt", "old");
    for (const char* mode : {"--plain", "--packed"})
        for (const char* out : {"keep/new/deep/d", "keep/empty"}) {
            // The good file comes first, so the failure can strike when something has been
            // written. /proc/self/status reports size 0 but yields text when read, so it passes
            // the checks made beforehand and fails during the copy.
            write_manifest("A|.|s\nB|LIB|/proc/self/status\n");
            EXPECT_EQ(1, kdist({mode, "--capacity", "100000", "--readme", "s", "--out", out, "m.txt"}));
            EXPECT_EQ((std::vector<std::string>{"Soubor /proc/self/status se během sestavení změnil nebo nejde číst"}),
                      SCRIPT().texts(WE_BOX_ERROR))
                << mode << " " << out;
            SCRIPT().clear();
            std::vector<std::string> left;
            for (const fs::directory_entry& e : fs::recursive_directory_iterator("keep"))
                left.push_back(e.path().generic_string());
            // Directory iteration has no fixed order, so the paths are sorted before they are
            // compared.
            std::sort(left.begin(), left.end());
            EXPECT_EQ((std::vector<std::string>{"keep/empty", "keep/old.txt"}), left) << mode << " " << out;
            EXPECT_EQ("old", read_file("keep/old.txt"));
            write_manifest("A|.|s\nB|LIB|s\n");
            EXPECT_EQ(0, kdist({mode, "--out", out, "m.txt"})) << mode << " " << out;
            // Resets the tree for the next mode. keep/empty is emptied but not removed, because
            // the case depends on its being there.
            fs::remove_all("keep/new");
            for (const fs::directory_entry& e : fs::directory_iterator("keep/empty"))
                fs::remove_all(e.path());
        }
}
#endif

TEST(Kdist, AtMost26Diskettes) {
    TEMP_DIR dir;
    // Each file fills a diskette of its own; the first one holds only the list.
    write_file("s", std::string(3000, 's'));
    // Two files of 3000 bytes exceed 5000, so each needs its own diskette, and the first has too
    // little room beside the list. 26 files therefore need 27 diskettes, one more than there are
    // label letters.
    std::string manifest;
    for (int i = 0; i < 26; i++)
        manifest += "F" + std::to_string(i) + "|.|s\n";
    write_manifest(manifest);
    EXPECT_EQ(1, kdist({"--capacity", "5000", "--out", "d", "m.txt"}));
    EXPECT_EQ((std::vector<std::string>{"Distribuce by potřebovala více než 26 disket"}), SCRIPT().texts(WE_BOX_ERROR));
    SCRIPT().clear();
    // Cuts the last line, F25, leaving 25 files on exactly 26 diskettes. F0 is then on DISK2 and
    // F24 on DISK26, whose label is Z.VXL.
    write_manifest(manifest.substr(0, manifest.rfind("F25")));
    EXPECT_EQ(0, kdist({"--capacity", "5000", "--out", "d", "m.txt"}));
    EXPECT_EQ("DISK: 26\r\nDISK_SET: 1\r\nUSER: \r\n", read_file("d/DISK26/Z.VXL"));
    EXPECT_EQ(std::string(3000, 's'), read_file("d/DISK26/F24"));
    EXPECT_FALSE(fs::exists("d/DISK1/F0"));
    EXPECT_TRUE(fs::exists("d/DISK2/F0"));
}
