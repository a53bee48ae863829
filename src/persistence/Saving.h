#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/FileSystem.h"

#include "persistence/ArrayCoding.h"
#include "persistence/SaveFileText.h"
#include "world/Index.h"

namespace Delvemark {

// What was at the selected file when the store read it.
struct SaveFileCondition {
    enum class Found {
        NotRead,
        Missing,
        Intact,
        Damaged,     // read, but it holds what the game never writes (check says what)
        Unreadable,  // something is there that could not be read (failure says why)
    };
    Found found = Found::NotRead;
    SaveFileCheck check;
    std::string failure;
    // Where the damaged file was kept before anything could replace it.
    std::optional<std::filesystem::path> damagedCopy;
};

// The store's file as it stands at one moment, to be written elsewhere (the
// background saver's thread).
struct SaveFileSnapshot {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::string text;
    // Set: the file must not be written, for this reason.
    std::string refusal;
};

// The game's key-value store: three maps (int, float, string) kept in memory
// and written whole to one text file per save slot. Slot N >= 0 is world N's
// own file; slot -1 is the shared file about all worlds. Main thread only.
//
// Everything that is not chunk or water data is saved through it; on top of the
// three maps it offers booleans, 64-bit values and block coordinates stored as
// ints, vectors, rotations and colours as float arrays, and typed arrays packed
// into Base64 byte blocks stored as strings.
class Saving {
public:
    static constexpr std::string_view LowBits = "_lowBits";
    static constexpr std::string_view HighBits = "_highBits";
    static constexpr std::string_view CurrentSaveFile = "CurrentSaveFile";
    static constexpr std::string_view LastPlayTime = "lastPlayTime";

    // The store of the running scene; set by Start.
    static Saving* Instance;

    // dataFolder is the application's persistent data folder; the save files live
    // in its "Worlds" folder.
    explicit Saving(std::filesystem::path dataFolder = {});
    ~Saving();
    Saving(const Saving&) = delete;
    Saving& operator=(const Saving&) = delete;

    // Component start: becomes Instance and loads the selected file.
    void Start();
    // Component destruction: saves the file, then records the slot's play time in
    // the shared file and saves that too; the store is left on slot -1.
    void OnDestroy();
    // The same, saying why it failed. When the slot's own file cannot be
    // written the shared file is left alone.
    Engine::FileWrite SaveAndRecordPlayTime();

    const std::filesystem::path& DataFolder() const { return dataFolder; }
    void SetDataFolder(std::filesystem::path folder);

    int32_t SaveFileNumber() const { return saveFileNumber; }
    // Selects another file: the maps are cleared and the new file is read on next
    // use. Unsaved changes are dropped: callers Save first.
    void SetSaveFileNumber(int32_t number);

    // The largest save file read: far beyond what any world stores.
    static constexpr uint64_t MaxSaveFileBytes = uint64_t{64} << 20;

    void Initialise();
    // Writes the whole file (temporary file, flush, rename). False when the
    // write failed; the old file is then left as it was. A file that could
    // not be read, or was damaged and could not be copied aside, is never
    // replaced: what is in it may still be recovered.
    bool Save();
    // The same, saying why a save failed.
    Engine::FileWrite TrySave();
    // The text and place of the file now (main thread), and writing it (any
    // thread; the folder is made when missing).
    SaveFileSnapshot TakeSnapshot();
    static Engine::FileWrite WriteSnapshot(const SaveFileSnapshot& snapshot);
    // Reads the selected file. A damaged file is kept beside itself (see
    // Engine::FileSystem::KeepDamagedCopy) before anything else happens, and
    // logged with its path.
    void LoadSavedData();
    const SaveFileCondition& FileCondition() const { return condition; }

    bool HasKey(std::string_view key);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    // Values are written on one line after the key's comma: commas and line breaks
    // in a value (player text such as world names) are replaced by spaces, and
    // line breaks in a key likewise; each change is logged.
    void SetString(std::string_view key, std::string_view value);
    int32_t GetInt(std::string_view key);
    float GetFloat(std::string_view key);
    std::string GetString(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Typed helpers.
    bool SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetLong(std::string_view key, int64_t value);
    int64_t GetLong(std::string_view key);
    static void SplitLong(int64_t input, int32_t& lowBits, int32_t& highBits);
    void SetIndex(std::string_view key, const Index& index);
    Index GetIndex(std::string_view key);
    void DeleteIndex(std::string_view key);
    bool HasIndex(std::string_view key);

    bool SetVector2(std::string_view key, const glm::vec2& value);
    bool SetVector3(std::string_view key, const glm::vec3& value);
    bool SetQuaternion(std::string_view key, const glm::quat& value);
    bool SetColor(std::string_view key, const glm::vec4& value);
    glm::vec2 GetVector2(std::string_view key);
    glm::vec3 GetVector3(std::string_view key);
    glm::quat GetQuaternion(std::string_view key);
    glm::vec4 GetColor(std::string_view key);
    glm::vec2 GetVector2(std::string_view key, const glm::vec2& defaultValue);
    glm::vec3 GetVector3(std::string_view key, const glm::vec3& defaultValue);
    glm::quat GetQuaternion(std::string_view key, const glm::quat& defaultValue);
    glm::vec4 GetColor(std::string_view key, const glm::vec4& defaultValue);

    bool SetIntArray(std::string_view key, std::span<const int32_t> values);
    bool SetFloatArray(std::string_view key, std::span<const float> values);
    bool SetVector2Array(std::string_view key, std::span<const glm::vec2> values);
    bool SetVector3Array(std::string_view key, std::span<const glm::vec3> values);
    bool SetQuaternionArray(std::string_view key, std::span<const glm::quat> values);
    bool SetColorArray(std::string_view key, std::span<const glm::vec4> values);
    std::vector<int32_t> GetIntArray(std::string_view key);
    std::vector<float> GetFloatArray(std::string_view key);
    std::vector<glm::vec2> GetVector2Array(std::string_view key);
    std::vector<glm::vec3> GetVector3Array(std::string_view key);
    std::vector<glm::quat> GetQuaternionArray(std::string_view key);
    std::vector<glm::vec4> GetColorArray(std::string_view key);
    std::vector<int32_t> GetIntArray(std::string_view key, int32_t defaultValue,
                                     int32_t defaultSize);
    std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int32_t defaultSize);
    std::vector<glm::vec2> GetVector2Array(std::string_view key, const glm::vec2& defaultValue,
                                           int32_t defaultSize);
    std::vector<glm::vec3> GetVector3Array(std::string_view key, const glm::vec3& defaultValue,
                                           int32_t defaultSize);
    std::vector<glm::quat> GetQuaternionArray(std::string_view key, const glm::quat& defaultValue,
                                              int32_t defaultSize);
    std::vector<glm::vec4> GetColorArray(std::string_view key, const glm::vec4& defaultValue,
                                         int32_t defaultSize);

    bool SetBoolArray(std::string_view key, const std::vector<bool>& values);
    std::vector<bool> GetBoolArray(std::string_view key);
    std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int32_t defaultSize);

    bool SetStringArray(std::string_view key, std::span<const std::string> values);
    std::vector<std::string> GetStringArray(std::string_view key);
    std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue,
                                            int32_t defaultSize);

    bool SaveBytes(std::string_view key, std::span<const uint8_t> bytes);

    // The local date and time in 100 ns ticks since 1 January of year 1; tests
    // replace it.
    std::function<int64_t()> clock;

    // Read access for tests and tools; does not load the file.
    const SaveStoreMaps& Maps() const { return maps; }
    bool DataLoaded() const { return dataLoaded; }
    const std::filesystem::path& SavePath() const { return savePath; }
    const std::filesystem::path& SaveFilePath() const { return saveFile; }

private:
    std::vector<uint32_t> GetNumbers(std::string_view key, ArrayType type, size_t perElement);
    // Why the selected file must not be written now; empty when it may be.
    std::string WriteRefusal() const;
    // Logs an array that cannot be decoded, naming the save file.
    void ReportCorrupt(std::string_view key) const;
    void ReportDecode(std::string_view key, ArrayDecodeResult result,
                      std::string_view typeName) const;
    bool SetNumbers(std::string_view key, ArrayType type, std::span<const uint32_t> numbers);

    std::filesystem::path dataFolder;
    int32_t saveFileNumber = -1;
    bool dataLoaded = false;
    // Folder holding the save files and the selected file's full path.
    std::filesystem::path savePath;
    std::filesystem::path saveFile;
    SaveStoreMaps maps;
    SaveFileCondition condition;
};

}  // namespace Delvemark
