#pragma once

#include <QString>

#include <cstdint>

namespace quenby::bench {

// Texts and real git diffs for the file preview and diff benchmarks, made on first use in a
// temporary folder that goes with the process. Source texts come from this machine's own
// files (libstdc++ headers, the Python library) or are generated, always in the same order
// and with the same fixed-seed edits, so every run measures the same bytes.
class FilesCorpus
{
public:
    enum class Kind {
        // Ordinary text at a chosen size, edited here and there.
        cppHeaders,
        python,
        json,
        // Hard shapes, added as a new file: one line of the whole size, a block comment
        // that never closes over a million lines, runs of backslashes, runs of spaces.
        oneLongLine,
        openComment,
        backslashes,
        spaces,
    };

    struct Case
    {
        // The file's name, from which the tokenizer picks its language.
        QString fileName;
        // The language name GNU source-highlight knows the file by.
        QString highlightLanguage;
        // The edited file on disk, and the whole of git's diff of it (headers included).
        QString filePath;
        QString diffPath;
        // The edited file as text; its size in UTF-8 bytes and its lines.
        QString fileText;
        std::int64_t fileBytes = 0;
        std::int64_t fileLines = 0;
        // The diff's hunks (from the first "@@" on), as a diff view receives them, and their
        // size in UTF-8 bytes and lines.
        QString hunkText;
        std::int64_t hunkBytes = 0;
        std::int64_t hunkLines = 0;
        // The size of the whole diff file, and the lines it adds and removes as git counts them.
        std::int64_t diffBytes = 0;
        std::int64_t added = 0;
        std::int64_t deleted = 0;
    };

    // The case of `kind` whose source text is at most `targetBytes` long (the hard shapes
    // take it as their size too). Only the case asked for last stays in memory; the files
    // stay on disk for the next call. Null with `error` set when git or a source folder fails.
    [[nodiscard]] static const Case *get(Kind kind, std::int64_t targetBytes, QString &error);
};

} // namespace quenby::bench
