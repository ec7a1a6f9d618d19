// Отчёт по остаткам: формирует HTML-таблицу
var rows = [];

function addRow(name, qty) {
	if (qty < 0) {
		throw new Error("Отрицательный остаток: " + name);
	}
	rows.push("<tr><td>" + name + "</td><td>" + qty + "</td></tr>");
}

/* Пример данных */
for (var i = 0; i < 5; i++) {
	addRow("Товар " + i, i * 10);
}
WScript.Echo("<table>" + rows.join("") + "</table>");
