' Выгрузка справочника товаров в текстовый файл
Option Explicit

Dim fso, file, i
Set fso = CreateObject("Scripting.FileSystemObject")
Set file = fso.CreateTextFile("C:\Выгрузка\товары.txt", True)

Function FormatLine(code, name)
	If Len(code) < 6 Then
		code = String(6 - Len(code), "0") & code
	End If
	FormatLine = code & ";" & name
End Function

For i = 1 To 10
	file.WriteLine FormatLine(CStr(i), "Товар " & i)
Next
file.Close
