// Readers and writers over a store of named values.
#include "platform/rtl/Classes.h"

void TComponent::ReadState(TReader* Reader) { Reader->ReadProperties(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteProperties(this); }

void TFiler::RunOn(const String& Name, const std::function<void()>& Proc) {
    // A procedure may file another object; the value it stands on comes back afterwards.
    const String previous = current_;
    current_ = Name;
    try {
        Proc();
    } catch (...) {
        current_ = previous;
        throw;
    }
    current_ = previous;
}

void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& /*WriteData*/,
                             bool /*HasData*/) {
    if (!ReadData || Store().find(Name) == Store().end()) return;
    RunOn(Name, [&] { ReadData(this); });
}

void TReader::ReadComponent(TComponent* Instance) {
    Instance->BeginLoading();
    Instance->ReadState(this);
    Instance->EndLoading();
}

namespace {
const String& StoredValue(const TFilerStore& store, const String& name) {
    const auto it = store.find(name);
    if (it == store.end()) throw EReadError(rtlmsg::ReadError);
    return it->second;
}
}  // namespace

int TReader::ReadInteger() {
    int value = 0;
    if (!TryStrToInt(StoredValue(Store(), Current()), value)) throw EReadError(rtlmsg::ReadError);
    return value;
}

String TReader::ReadString() { return StoredValue(Store(), Current()); }

bool TReader::ReadBoolean() {
    bool value = false;
    if (!TryStrToBool(StoredValue(Store(), Current()), value)) throw EReadError(rtlmsg::ReadError);
    return value;
}

void TWriter::DefineProperty(const String& Name, const TReaderProc& /*ReadData*/, const TWriterProc& WriteData,
                             bool HasData) {
    if (!WriteData || !HasData) return;
    RunOn(Name, [&] { WriteData(this); });
}

void TWriter::WriteComponent(TComponent* Instance) {
    Instance->SetComponentState(Instance->ComponentState() << csWriting);
    try {
        Instance->WriteState(this);
    } catch (...) {
        Instance->SetComponentState(Instance->ComponentState() >> csWriting);
        throw;
    }
    Instance->SetComponentState(Instance->ComponentState() >> csWriting);
}

void TWriter::WriteInteger(int Value) { Store()[Current()] = IntToStr(Value); }

void TWriter::WriteString(const String& Value) { Store()[Current()] = Value; }

void TWriter::WriteBoolean(bool Value) { Store()[Current()] = BoolToStr(Value, true); }
