/*
 * Lets native code on any thread call static methods of one Java bridge class, and converts
 * strings between UTF-8 and Java's UTF-16. The VM has to be set first and the bridge class after
 * it, because setting a VM drops the class. A call then checks its arguments against the
 * signature, looks up the method, builds the Java values in a local frame, invokes and clears any
 * exception. Failures come back as false, null or an empty string, and no Java exception is left
 * pending by a call. The VM and class are shared atomics, while each JNIEnv belongs to the thread
 * that obtained it.
 */
#include "engine/platform/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include "engine/base/Log.h"

namespace engine {

namespace {

// Read without a lock by getEnv and by the thread-exit destructor; null until setJavaVM runs,
// which makes getEnv return null.
std::atomic<JavaVM*> javaVM{nullptr};
// Global reference to the bridge class; guarded by bridgeMutex for writers, read once per call.
std::atomic<jclass> bridgeClass{nullptr};
// Serialises setJavaVM and setBridgeClass where they swap the class reference; readers do not take
// it.
std::mutex bridgeMutex;

// Threads that we attached are detached by this key's destructor when they end, so a native
// worker thread does not keep a dead Java thread object alive.
pthread_key_t detachKey;
pthread_once_t detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs on the ending thread itself, as DetachCurrentThread requires. The argument is the stored
// env, which is not needed because the VM is loaded again here.
void detachThread(void*) {
    if (JavaVM* vm = javaVM.load()) {
        vm->DetachCurrentThread();
    }
}

void makeDetachKey() {
    pthread_key_create(&detachKey, detachThread);
}

// U+FFFD stands in for malformed input in both directions. It lies below 0x10000, so it fits one
// UTF-16 unit.
constexpr char32_t kReplacement = 0xFFFD;

// Writes one code point as one to four bytes: the lead byte holds the top bits and each following
// byte six more. U+20AC takes the three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC.
// Surrogates are not checked here, so the caller replaces them first.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Above 0xFFFF the value is split into a surrogate pair of ten bits each. For U+1F600 the
        // rest is 0xF600, whose high part 0x3D gives D83D and low part 0x200 gives DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Reads one parameter type of a method signature at `p`; returns the kind it stands for, or
// false when it is a kind the bridge does not pass.
bool readParameter(const char*& p, JniArgument::Kind& kind) {
    static constexpr char kString[] = "Ljava/lang/String;";
    static constexpr char kStringArray[] = "[Ljava/lang/String;";
    if (*p == 'Z') {
        kind = JniArgument::Kind::Boolean;
        ++p;
        return true;
    }
    if (*p == 'I') {
        kind = JniArgument::Kind::Int;
        ++p;
        return true;
    }
    if (std::strncmp(p, kString, sizeof(kString) - 1) == 0) {
        kind = JniArgument::Kind::String;
        // The array size includes the terminating zero, so one less moves p just past the
        // semicolon, to the next parameter or the closing parenthesis.
        p += sizeof(kString) - 1;
        return true;
    }
    if (std::strncmp(p, kStringArray, sizeof(kStringArray) - 1) == 0) {
        kind = JniArgument::Kind::StringArray;
        p += sizeof(kStringArray) - 1;
        return true;
    }
    return false;
}

}  // namespace

// The old class reference belongs to the old VM, so it is taken out and deleted through that VM
// before the new one is stored. Afterwards no bridge class is set, and setBridgeClass must be
// called again before Java calls work.
void JniHelper::setJavaVM(JavaVM* vm) {
    std::lock_guard<std::mutex> lock(bridgeMutex);
    pthread_once(&detachKeyOnce, makeDetachKey);
    JavaVM* old = javaVM.load();
    jclass oldClass = bridgeClass.exchange(nullptr);
    if (old && oldClass) {
        JNIEnv* env = nullptr;
        if (old->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) {
            env->DeleteGlobalRef(oldClass);
        }
    }
    javaVM.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return javaVM.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = javaVM.load();
    if (!vm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) {
        return env;
    }
    // Only a detached thread can be helped by attaching; another status, such as an unsupported
    // version, ends here.
    if (status != JNI_EDETACHED) {
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        return nullptr;
    }
    pthread_once(&detachKeyOnce, makeDetachKey);
    // A pthread key's destructor runs only for a non-null value, so storing env is what arms the
    // detach. Threads that were already attached returned earlier and are left for their owner to
    // detach.
    pthread_setspecific(detachKey, env);
    return env;
}

// Looks up the class and keeps it as a global reference, since the local one is valid only in this
// thread and call. On failure the previous class stays in use. FindClass on a thread attached from
// native code searches the system class loader, so application classes need a call from JNI_OnLoad
// or from a thread that came from Java.
bool JniHelper::setBridgeClass(const char* className) {
    JNIEnv* env = getEnv();
    if (!env || !className) {
        return false;
    }
    jclass local = env->FindClass(className);
    if (!local) {
        // A failed lookup leaves a Java exception pending, and most JNI functions must not be
        // called until it is cleared.
        env->ExceptionClear();
        log(LogLevel::Warning, "JniHelper: bridge class %s not found; Java calls are off",
            className);
        return false;
    }
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        env->ExceptionClear();
        return false;
    }
    std::lock_guard<std::mutex> lock(bridgeMutex);
    if (jclass old = bridgeClass.exchange(global)) {
        env->DeleteGlobalRef(old);
    }
    return true;
}

bool JniHelper::hasBridgeClass() {
    return bridgeClass.load() != nullptr;
}

// Resets info first, so a failed lookup leaves no stale handles in it. The env filled in is the
// calling thread's, so info must not be passed to another thread.
bool JniHelper::getStaticMethodInfo(MethodInfo& info, const char* methodName,
                                    const char* signature) {
    info = MethodInfo{};
    jclass classId = bridgeClass.load();
    if (!classId || !methodName || !signature) {
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classId, methodName, signature);
    if (!methodId) {
        env->ExceptionClear();
        log(LogLevel::Warning, "JniHelper: no static method %s%s on the bridge class", methodName,
            signature);
        return false;
    }
    info.env = env;
    info.classId = classId;
    info.methodId = methodId;
    return true;
}

bool JniHelper::callStaticVoidMethod(const char* methodName, const char* signature,
                                     std::initializer_list<JniArgument> arguments) {
    return callStatic(methodName, signature, 'V', arguments, nullptr);
}

// False means either that the method answered false or that the call failed; the two cannot be
// told apart here.
bool JniHelper::callStaticBooleanMethod(const char* methodName, const char* signature,
                                        std::initializer_list<JniArgument> arguments) {
    bool result = false;
    return callStatic(methodName, signature, 'Z', arguments, &result) && result;
}

bool JniHelper::callStatic(const char* methodName, const char* signature, char returnType,
                           std::initializer_list<JniArgument> arguments, bool* result) {
    // The JNI call reads each jvalue by the method's signature, not by what was stored, so a
    // mismatch would misread memory as an object or number. It is refused before Java is touched.
    if (!signature || !signatureMatches(signature, returnType, arguments)) {
        log(LogLevel::Warning, "JniHelper: call of %s refused: arguments do not match %s",
            methodName ? methodName : "(null)", signature ? signature : "(null)");
        return false;
    }
    MethodInfo info;
    if (!getStaticMethodInfo(info, methodName, signature)) {
        return false;
    }
    JNIEnv* env = info.env;
    // Every local reference made for the call lives in this frame and goes with it.
    if (env->PushLocalFrame(static_cast<jint>(arguments.size()) + 4) != 0) {
        env->ExceptionClear();
        return false;
    }
    // One slot per argument, in signature order, passed as an array to the A-suffixed call
    // functions.
    std::vector<jvalue> values(arguments.size());
    bool ok = true;
    size_t index = 0;
    for (const JniArgument& argument : arguments) {
        jvalue& value = values[index++];
        switch (argument.getKind()) {
            case JniArgument::Kind::String:
                value.l = newJString(env, argument.getText());
                ok = value.l != nullptr;
                break;
            case JniArgument::Kind::Boolean:
                value.z = argument.getBoolean() ? JNI_TRUE : JNI_FALSE;
                break;
            case JniArgument::Kind::Int:
                value.i = argument.getInt();
                break;
            case JniArgument::Kind::StringArray: {
                const auto& texts = argument.getTexts();
                jclass stringClass = env->FindClass("java/lang/String");
                jobjectArray array = stringClass
                                         ? env->NewObjectArray(static_cast<jsize>(texts.size()),
                                                               stringClass, nullptr)
                                         : nullptr;
                ok = array != nullptr;
                // An empty list still makes an array of length zero, not a Java null.
                for (jsize i = 0; ok && i < static_cast<jsize>(texts.size()); ++i) {
                    jstring element = newJString(env, texts[i]);
                    ok = element != nullptr;
                    if (ok) {
                        env->SetObjectArrayElement(array, i, element);
                        // The array now holds the string, so dropping the local reference at once
                        // keeps a long list from filling the frame.
                        env->DeleteLocalRef(element);
                    }
                }
                value.l = array;
                break;
            }
        }
        // A value that could not be built skips the Java call, but control still goes on to the
        // exception check and the frame's pop.
        if (!ok) {
            break;
        }
    }
    if (ok) {
        if (returnType == 'Z') {
            jboolean answer =
                env->CallStaticBooleanMethodA(info.classId, info.methodId, values.data());
            if (result) {
                *result = answer == JNI_TRUE;
            }
        } else {
            env->CallStaticVoidMethodA(info.classId, info.methodId, values.data());
        }
    }
    // Covers exceptions from building an array as well as from the method. A value returned by a
    // method that threw is meaningless, hence the reset to false.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        log(LogLevel::Warning, "JniHelper: %s%s threw; the exception was cleared", methodName,
            signature);
        ok = false;
        if (result) {
            *result = false;
        }
    }
    env->PopLocalFrame(nullptr);
    return ok;
}

// Walks the signature in step with the arguments. For "(Ljava/lang/String;I)V" with a String and
// an Int, p ends at ")V" and the check passes; with only the String it ends at "I)V" and fails, so
// missing and surplus arguments are both caught.
bool JniHelper::signatureMatches(const char* signature, char returnType,
                                 std::initializer_list<JniArgument> arguments) {
    if (!signature || *signature != '(') {
        return false;
    }
    const char* p = signature + 1;
    for (const JniArgument& argument : arguments) {
        JniArgument::Kind kind;
        if (!readParameter(p, kind) || kind != argument.getKind()) {
            return false;
        }
    }
    return p[0] == ')' && p[1] == returnType && p[2] == '\0';
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) {
        return std::string();
    }
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) {
        // Copies the units into our own buffer, so nothing has to be released afterwards.
        env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::string();
    }
    return utf16ToUtf8(units);
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes characters above
// U+FFFF differently. Returns a local reference that the caller owns, or null with the exception
// already cleared.
jstring JniHelper::newJString(JNIEnv* env, const std::string& text) {
    if (!env) {
        return nullptr;
    }
    std::u16string units = utf8ToUtf16(text);
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    if (!result) {
        env->ExceptionClear();
    }
    return result;
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        size_t extra;
        char32_t c;
        char32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            c = lead & 0x1F;
            // The smallest code point that needs this length; a lower result is an overlong form.
            // E0 80 80 decodes to 0, below 0x800, and becomes one replacement character.
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            c = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A continuation byte without a lead, an overlong two-byte lead or beyond U+10FFFF.
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        size_t taken = 1;
        // Stops at the first byte that is not a continuation, so that byte is decoded on its own.
        // In E2 82 41 taken ends at 2, giving one replacement, and 41 still comes out as "A".
        while (taken <= extra && i + taken < size && (bytes[i + taken] & 0xC0) == 0x80) {
            c = (c << 6) | (bytes[i + taken] & 0x3F);
            ++taken;
        }
        if (taken <= extra || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // Truncated or invalid: replace what was read as one character and go on after it.
            out += static_cast<char16_t>(kReplacement);
        } else {
            appendUtf16(out, c);
        }
        i += taken;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = text[i++];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
                // Joins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600. A high
                // surrogate without its partner is replaced alone, and the unit after it is read
                // normally.
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
                ++i;
            } else {
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace engine
