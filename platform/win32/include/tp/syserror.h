/* The system's reason for a failed file operation (an errno value) as the
 * interface writes it: in Russian for the reasons a person meets with files
 * and folders, the C library's own text for the rest. UTF-8. */
#ifndef TP_SYSERROR_H
#define TP_SYSERROR_H

#include <cerrno>
#include <cstring>
#include <string>

namespace tp {

inline std::string SystemErrorText(int err)
{
    switch (err) {
    case ENOENT: return "нет такого файла или папки";
    case EACCES:
    case EPERM: return "нет прав доступа";
    case ELOOP: return "символические ссылки образуют петлю";
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "исчерпана дисковая квота";
    case EROFS: return "файловая система только для чтения";
    case EISDIR: return "это папка";
    case ENOTDIR: return "часть пути не папка";
    case EEXIST: return "файл уже существует";
    case EFBIG: return "файл слишком велик";
    case ENAMETOOLONG: return "слишком длинное имя";
    case EIO: return "ошибка ввода-вывода";
    case EBUSY:
    case ETXTBSY: return "файл занят";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case ENOMEM: return "не хватает памяти";
    case EXDEV: return "файл на другом устройстве";
    case ENXIO: return "нет устройства или канала";
    default: return std::strerror(err);
    }
}

}  // namespace tp

#endif
