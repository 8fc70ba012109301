// SPDX-License-Identifier: MIT
// Runs a fuzz target over files without libFuzzer: every file named, and every file in
// every folder named, once. The test suite replays the seed corpora and the inputs of past
// crashes this way, so they stay fixed in every build, also without clang.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* Argc, char*** Argv);

namespace {

void RunFile(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(Path));
        std::exit(2);
    }
    const QByteArray bytes = file.readAll();
    std::printf("%s\n", qPrintable(Path));
    std::fflush(stdout);
    // A copy of its own size, so that reading past the input is caught.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            const QDir dir(path);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                RunFile(dir.filePath(name));
                ++files;
            }
        } else {
            RunFile(path);
            ++files;
        }
    }
    if (files == 0) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    std::printf("%d inputs passed\n", files);
    return 0;
}
