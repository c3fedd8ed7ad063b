// The texts of the shell's file copy: the captions, the replace question and the error messages.
// %s stands for a path as the user knows it, or for the system's text of the error.
#pragma once

namespace shell {

inline constexpr char16_t kCopyErrorCaption[] = u"Ошибка при копировании файла";
inline constexpr char16_t kReplaceCaption[] = u"Подтверждение замены файла";
inline constexpr char16_t kReplaceQuestion[] = u"Файл \"%s\" уже существует.\nЗаменить его?";

// The request itself.
inline constexpr char16_t kNoSourcesText[] = u"Не указаны файлы для копирования.";
inline constexpr char16_t kNoDestinationText[] = u"Не указано, куда копировать файлы.";
inline constexpr char16_t kFolderNotFoundText[] = u"Папка \"%s\" не найдена.";

// The source: its path, and the system's text where there is one.
inline constexpr char16_t kSourceNotOpenedText[] = u"Не удалось открыть файл \"%s\":\n%s";
inline constexpr char16_t kSourceIsFolderText[] =
    u"\"%s\" - это папка. Копировать можно только файлы.";
inline constexpr char16_t kSourceNotRegularText[] = u"\"%s\" не является обычным файлом.";

// The target.
inline constexpr char16_t kTargetIsFolderText[] = u"Невозможно заменить папку \"%s\" файлом.";
inline constexpr char16_t kCopyOntoItselfText[] =
    u"Невозможно скопировать файл \"%s\" в самого себя.";
inline constexpr char16_t kNotCreatedText[] = u"Не удалось создать файл в папке \"%s\":\n%s";
inline constexpr char16_t kNotCopiedText[] = u"Не удалось скопировать файл \"%s\" в \"%s\":\n%s";
inline constexpr char16_t kNotSavedText[] = u"Не удалось сохранить файл \"%s\":\n%s";
inline constexpr char16_t kNotRemovedText[] = u"Файл \"%s\" скопирован, но не удалён:\n%s";

}  // namespace shell
