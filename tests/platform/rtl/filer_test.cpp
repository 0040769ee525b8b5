// Streaming hooks over a value store: DefineProperties readers and writers, ReadState and the loading bracket,
// and Halt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/rtl/Classes.h"
#include "tests/support/Waits.h"

namespace {

// A component with two values that are not properties, as a column keeps its width and position.
class TStreamed : public TComponent {
public:
    using TComponent::TComponent;
    int Width = 64;
    int Position = -1;
    bool LoadingWhileRead = false;
    int LoadedCalls = 0;

    void ReadState(TReader* Reader) override {
        LoadingWhileRead = ComponentState().Contains(csLoading) && ComponentState().Contains(csReading);
        TComponent::ReadState(Reader);
    }

protected:
    void DefineProperties(TFiler* Filer) override {
        Filer->DefineProperty("Width", TReaderProc(this, &TStreamed::ReadWidth),
                              TWriterProc(this, &TStreamed::WriteWidth), Width != 64);
        Filer->DefineProperty("Position", TReaderProc(this, &TStreamed::ReadPosition),
                              TWriterProc(this, &TStreamed::WritePosition), Position >= 0);
    }
    void Loaded() override {
        TComponent::Loaded();
        ++LoadedCalls;
    }

private:
    void ReadWidth(TReader* Reader) { Width = Reader->ReadInteger(); }
    void WriteWidth(TWriter* Writer) { Writer->WriteInteger(Width); }
    void ReadPosition(TReader* Reader) { Position = Reader->ReadInteger(); }
    void WritePosition(TWriter* Writer) { Writer->WriteInteger(Position); }
};

}  // namespace

TEST(Filer, DefinedValuesRoundTripAndOnlyThoseWithDataAreWritten) {
    TStreamed source(nullptr);
    source.Width = 120;
    TFilerStore store;
    TWriter writer(store);
    writer.WriteComponent(&source);
    EXPECT_FALSE(source.ComponentState().Contains(csWriting));
    ASSERT_EQ(store.size(), 1u);  // Position has no data (HasData false)
    EXPECT_EQ(store["Width"], "120");

    store["Position"] = "3";
    TStreamed target(nullptr);
    TReader reader(store);
    reader.ReadComponent(&target);
    EXPECT_EQ(target.Width, 120);
    EXPECT_EQ(target.Position, 3);
    EXPECT_TRUE(target.LoadingWhileRead);
    EXPECT_EQ(target.LoadedCalls, 1);
    EXPECT_FALSE(target.ComponentState().Contains(csLoading));

    // A missing value leaves the field alone; a value that is not a number is a read error.
    TFilerStore partial{{"Position", "x"}};
    TStreamed other(nullptr);
    TReader bad(partial);
    EXPECT_THROW(bad.ReadProperties(&other), EReadError);
    EXPECT_EQ(other.Width, 64);
}

TEST(Halt, EndsTheProcessWithItsCodeRunningExitHandlersButNoDestructorsOfTheStack) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static int out = fds[1];
        std::atexit([] { (void)!write(out, "E", 1); });
        struct OnStack {
            ~OnStack() { (void)!write(out, "D", 1); }
        } onStack;
        Halt(7);
    }
    close(fds[1]);
    // The child's few bytes wait in the pipe while it ends.
    EXPECT_EQ(WaitForChildExit(child), 7);
    char buffer[8] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    close(fds[0]);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "E");
}
